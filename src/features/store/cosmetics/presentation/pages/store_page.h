#pragma once

#include "features/store/cosmetics/domain/entities/cosmetics.h"

#include <QDateTime>
#include <QSet>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QLabel;
class QScrollArea;

namespace tavrune {

class CosmeticsStoreController;
class ProviderContainer;

// The "/store" route: the balance, a preview of how the user looks to
// others, the daily reward, and the catalogue by category to buy, equip and
// take off. Each action's button stays busy until its reply.
class StorePage : public QWidget {
  Q_OBJECT
 public:
  StorePage(ProviderContainer& container, QString username, std::function<void()> onBack,
            std::function<void()> openPremium, QWidget* parent = nullptr);
  ~StorePage() override;

  const QString& category() const { return category_; }
  void selectCategory(const QString& category);
  // Grid columns for a window width.
  static int columnsFor(int width);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  QWidget* previewCard(const StoreState& state, QWidget* parent);
  QWidget* dailyCard(const StoreState& state, QWidget* parent);
  QWidget* categoryChips(QWidget* parent);
  QWidget* itemGrid(const StoreState& state, QWidget* parent);
  QWidget* itemTile(const CosmeticItem& item, QWidget* parent);
  QWidget* itemPreview(const CosmeticItem& item, QWidget* parent);
  void buy(const QString& itemId);
  void equip(const QString& category, const QString& itemId, const QString& busyId);
  void claim();
  // The profile's picture for the preview card; the card shows the initial
  // until it comes.
  QCoro::Task<> loadProfileAvatar();

  std::shared_ptr<CosmeticsStoreController> controller_;
  QString username_;
  QString profileAvatar_;
  std::function<void()> onBack_;
  // Empty while the premium page is not built: the premium buttons hide.
  std::function<void()> openPremium_;
  QString category_ = QStringLiteral("namecolor");
  QSet<QString> busyItems_;
  bool claimBusy_ = false;
  // The countdown target whose reload already ran: a rebuilt chip for the
  // same target does not reload again.
  std::optional<QDateTime> countdownRan_;
  int columns_ = 0;
  QLabel* balance_ = nullptr;
  QWidget* body_ = nullptr;
  QScrollArea* scroll_ = nullptr;
};

}  // namespace tavrune
