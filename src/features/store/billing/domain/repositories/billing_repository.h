/*
 * The billing interface the use cases depend on, so that they need not know the implementation
 * behind it.
 */
#pragma once

#include "core/error/result.h"
#include "core/network/read_list.h"
#include "features/store/billing/data/datasources/billing_remote_data_source.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrune {

class BillingRepository {
 public:
  virtual ~BillingRepository() = default;
  virtual QCoro::Task<Result<QJsonObject>> getPricing() = 0;
  virtual QCoro::Task<Result<QJsonObject>> getRefundEligibility() = 0;
  // A successful Result only means the call completed: the record may carry any HTTP status, which
  // the caller must check.
  virtual QCoro::Task<Result<PostJsonResult>> checkout(BillingQuery query) = 0;
  virtual QCoro::Task<Result<PostJsonResult>> refund() = 0;
  virtual QCoro::Task<Result<QString>> openPortal() = 0;
};

}  // namespace tavrune
