#pragma once

#include "core/di/provider_container.h"
#include "core/network/read_list.h"
#include "features/store/billing/data/datasources/billing_remote_data_source.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

// The premium page's billing requests as plain values: none for a failed
// read, the empty record with status 0 for a failed write. Keeps nothing
// between calls; the service alone decides who is premium.
class BillingController : public QObject {
  Q_OBJECT
 public:
  explicit BillingController(ProviderContainer& container, QObject* parent = nullptr);

  QCoro::Task<std::optional<QJsonObject>> getPricing();
  QCoro::Task<std::optional<QJsonObject>> refundEligibility();
  QCoro::Task<PostJsonResult> checkout(BillingQuery query);
  QCoro::Task<PostJsonResult> refund();
  QCoro::Task<std::optional<QString>> openPortal();

 private:
  QPointer<ProviderContainer> container_;
};

// The checkout query: "cycle" (left out when empty), then "consent" = "1".
BillingQuery checkoutQuery(const QString& cycle);

}  // namespace tavrune
