#pragma once

#include "core/network/read_list.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// The query of a checkout, in the order it is sent.
using BillingQuery = QList<QPair<QString, QString>>;

// The five billing requests. No card data passes through the client: checkout
// and the portal each answer an address the browser opens.
class BillingRemoteDataSource {
 public:
  virtual ~BillingRemoteDataSource() = default;
  // GET "/billing/pricing": the reply object on 2xx; throws ServerException /
  // NetworkException otherwise.
  virtual QCoro::Task<QJsonObject> getPricing() = 0;
  // GET "/billing/refund-eligibility": the reply object whatever the status,
  // empty for a body that is no object or no reply at all.
  virtual QCoro::Task<QJsonObject> refundEligibility() = 0;
  // POST "/billing/checkout" with the query and no body: the reply record
  // whatever the status, status 0 without a reply.
  virtual QCoro::Task<PostJsonResult> checkout(BillingQuery query) = 0;
  // POST "/billing/refund" with no body: the reply record whatever the status.
  virtual QCoro::Task<PostJsonResult> refund() = 0;
  // POST "/billing/portal": the reply's "url" on 2xx ("" without one); throws
  // ServerException / NetworkException otherwise.
  virtual QCoro::Task<QString> openPortal() = 0;
};

class BillingRemoteDataSourceImpl final : public BillingRemoteDataSource {
 public:
  explicit BillingRemoteDataSourceImpl(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

  QCoro::Task<QJsonObject> getPricing() override;
  QCoro::Task<QJsonObject> refundEligibility() override;
  QCoro::Task<PostJsonResult> checkout(BillingQuery query) override;
  QCoro::Task<PostJsonResult> refund() override;
  QCoro::Task<QString> openPortal() override;

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
