#pragma once

#include "features/store/billing/domain/entities/premium_offer.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace tavrune {

class BillingController;

// Buying premium (free users) or managing and refunding it (premium users).
// Money is handled in the browser: the page only opens the addresses the
// service answers. `active` is the signed-in user's flag from "/me"; the page
// follows it until it is opened again after the frame re-read the user.
class PremiumPage : public QWidget {
  Q_OBJECT
 public:
  PremiumPage(bool active, std::shared_ptr<BillingController> billing, std::function<void()> back,
              QWidget* parent = nullptr);

  bool busy() const { return busy_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QCoro::Task<> loadPrice();
  QCoro::Task<> loadRefundEligibility();
  QCoro::Task<> subscribe(QString cycle);
  QCoro::Task<> refund();
  QCoro::Task<> openPortal();
  // Opens an address the service answered; one the launcher refuses (no
  // http or https, no browser) says so rather than nothing.
  void launchOrTell(const QString& url);
  void setBusy(bool busy);
  void renderBlock();
  QWidget* activeBlock();
  QWidget* plansBlock();
  QWidget* planButton(bool primary, const QString& name, const QString& title, const QString& priceLine,
                      const QString& badge, std::function<void()> action);
  QWidget* perks();
  void showMessage(const QString& text);

  bool active_;
  std::shared_ptr<BillingController> billing_;
  bool busy_ = false;
  PremiumPricing pricing_;
  bool consent_ = false;
  RefundEligibility eligibility_;
  QWidget* card_ = nullptr;
  QVBoxLayout* blockHolder_ = nullptr;
  QWidget* block_ = nullptr;
};

}  // namespace tavrune
