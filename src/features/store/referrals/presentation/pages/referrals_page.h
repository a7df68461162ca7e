/*
 * Declares a page widget that redraws its cards from a shared controller and keeps only its frame,
 * code field and busy flag in between.
 */
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tavrune {

class ReferralsController;
struct ReferralInfo;
struct ReferralTier;

// The user's referral code, its counts and reward ladder, and a field to
// claim someone else's code.
class ReferralsPage : public QWidget {
  Q_OBJECT
 public:
  ReferralsPage(std::shared_ptr<ReferralsController> controller, std::function<void()> back, QWidget* parent = nullptr);

  bool busy() const { return busy_; }

 private:
  void render();
  QWidget* codeCard(const ReferralInfo& info);
  QWidget* progressCard(const ReferralInfo& info);
  QWidget* ladderCard(const ReferralInfo& info);
  QWidget* tierRow(const ReferralTier& tier, int paid, QWidget* parent);
  QWidget* claimCard();
  QCoro::Task<> applyCode();
  void setBusy(bool busy);

  std::shared_ptr<ReferralsController> controller_;
  QVBoxLayout* body_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  // Replaced by every render(); the old one is deleted through the event loop.
  QWidget* content_ = nullptr;
  // Moves between page and claim card, so typed text survives a redraw.
  QLineEdit* field_ = nullptr;
  // Null while no claim card is shown.
  QPushButton* apply_ = nullptr;
  bool busy_ = false;
};

}  // namespace tavrune
