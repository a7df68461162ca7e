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
class BillingRemoteDataSource final {
 public:
  explicit BillingRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

  // GET "/billing/pricing": the reply object on 2xx; throws ServerException /
  // NetworkException otherwise.
  QCoro::Task<QJsonObject> getPricing();
  // GET "/billing/refund-eligibility": the reply object whatever the status,
  // empty for a body that is no object or no reply at all.
  QCoro::Task<QJsonObject> refundEligibility();
  // POST "/billing/checkout" with the query and no body: the reply record
  // whatever the status, status 0 without a reply.
  QCoro::Task<PostJsonResult> checkout(BillingQuery query);
  // POST "/billing/refund" with no body: the reply record whatever the status.
  QCoro::Task<PostJsonResult> refund();
  // POST "/billing/portal": the reply's "url" on 2xx ("" without one); throws
  // ServerException / NetworkException otherwise.
  QCoro::Task<QString> openPortal();

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
