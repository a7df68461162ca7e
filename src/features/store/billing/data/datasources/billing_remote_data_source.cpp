/*
 * Sends the billing requests over the shared HTTP client and reduces each reply to JSON, a status
 * record or an address. Two error styles live side by side: pricing and the portal throw, while
 * eligibility, checkout and refund swallow a transport failure and return an empty value.
 */
#include "features/store/billing/data/datasources/billing_remote_data_source.h"

#include "core/network/http_client.h"
#include "core/network/shared_client_requests.h"

#include <QJsonDocument>
#include <QUrlQuery>

namespace tavrune {

namespace {

// A body that fails to parse gives a null document, so it ends as the empty object, just as an
// array does.
QJsonObject billingReplyObject(const QByteArray& body) {
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  return doc.isObject() ? doc.object() : QJsonObject{};
}

// A bodiless POST whose every status is the caller's to read; a transport
// failure is the empty record with status 0.
QCoro::Task<PostJsonResult> billingPostRecord(std::shared_ptr<HttpClient> client, QString path, QUrlQuery query) {
  try {
    QCoro::Task<HttpResponse> request = client->send("POST", path, query, QByteArray(), QByteArray());
    const HttpResponse r = co_await request;
    // The status is kept even when the body is unreadable: a 503 with an HTML body becomes an
    // empty object with status 503.
    co_return PostJsonResult{billingReplyObject(r.body), r.status};
  } catch (const TransportError&) {
    co_return PostJsonResult{};
  }
}

}  // namespace

QCoro::Task<QJsonObject> BillingRemoteDataSource::getPricing() {
  return dioGetMap(client_, QStringLiteral("/billing/pricing"));
}

QCoro::Task<QJsonObject> BillingRemoteDataSource::refundEligibility() {
  // The coroutine frame holds its own pointer, so the client outlives the wait even if this data
  // source does not.
  std::shared_ptr<HttpClient> client = client_;
  try {
    QCoro::Task<HttpResponse> request = client->get(QStringLiteral("/billing/refund-eligibility"));
    const HttpResponse r = co_await request;
    co_return billingReplyObject(r.body);
  } catch (const TransportError&) {
    co_return QJsonObject{};
  }
}

QCoro::Task<PostJsonResult> BillingRemoteDataSource::checkout(BillingQuery query) {
  QUrlQuery q;
  // Items are added in list order, which is the order they are sent in.
  for (const auto& [key, value] : query) q.addQueryItem(key, value);
  return billingPostRecord(client_, QStringLiteral("/billing/checkout"), q);
}

QCoro::Task<PostJsonResult> BillingRemoteDataSource::refund() {
  return billingPostRecord(client_, QStringLiteral("/billing/refund"), QUrlQuery());
}

QCoro::Task<QString> BillingRemoteDataSource::openPortal() {
  std::shared_ptr<HttpClient> client = client_;
  // Declared outside the try because the status check and the parse below still need it.
  HttpResponse r;
  try {
    QCoro::Task<HttpResponse> request = client->send("POST", QStringLiteral("/billing/portal"), QUrlQuery(),
                                                     QByteArray(), QByteArray());
    r = co_await request;
  } catch (const TransportError& e) {
    throwNetwork(e);
  }
  throwUnlessOk(r);
  // A "url" that is missing or not a string reads as "".
  co_return billingReplyObject(r.body).value(QStringLiteral("url")).toString();
}

}  // namespace tavrune
