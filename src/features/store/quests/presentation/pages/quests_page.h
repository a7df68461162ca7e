#pragma once

#include "features/store/quests/domain/entities/quests_reads.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace tavrune {

class QuestsController;
class ReferralsController;

// The "/quests" route: the referral card, the premium hint for users without
// premium, and the daily and weekly quests with their claims. Everything
// shown comes from the controller; a claim button stays busy until its reply.
class QuestsPage : public QWidget {
  Q_OBJECT
 public:
  // `openPremium` pushes a location of the premium page; empty while that
  // page is not built, which hides what leads there.
  QuestsPage(std::shared_ptr<QuestsController> controller, std::shared_ptr<ReferralsController> referrals,
             std::function<void()> onBack, std::function<void(const QString&)> openPremium, QWidget* parent = nullptr);
  ~QuestsPage() override;

  bool claiming(const QString& questId) const { return busy_.contains(questId); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  void walkCardFirst();
  QWidget* boardView(const QuestBoard& board, QWidget* parent);
  QWidget* premiumUpsell(QWidget* parent);
  QWidget* questCard(const QuestItem& quest, bool premium, QWidget* parent);
  QWidget* claimButton(const QuestItem& quest, bool locked, QWidget* parent);
  void claim(const QString& questId);

  std::shared_ptr<QuestsController> controller_;
  std::function<void()> onBack_;
  std::function<void(const QString&)> openPremium_;
  // The referral card's holder, kept across rebuilds: the card follows its
  // own controller.
  QWidget* referralCard_ = nullptr;
  QWidget* body_ = nullptr;
  QSet<QString> busy_;
};

}  // namespace tavrune
