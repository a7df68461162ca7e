#pragma once

#include "support/fake_service.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrlQuery>
#include <QWebSocket>

#include <functional>
#include <memory>

namespace tavrune::devservice_tests {

// One answer of the stand-in service.
struct DemoReply {
  int status = 0;
  QJsonValue json;
  QJsonObject object() const { return json.toObject(); }
};

// A signed-in account talking to a running stand-in service over loopback
// HTTP, the way the client does: bearer token, JSON bodies, query strings.
class DemoHttp {
 public:
  DemoHttp(const tavrune::testing::FakeService& service, QString token) : base_(service.baseUrl()), token_(std::move(token)) {}

  DemoReply get(const QString& path, const QUrlQuery& query = {});
  DemoReply post(const QString& path, const QJsonObject& body);
  // Any other method ("PUT", "DELETE"), with a JSON body when one is given.
  DemoReply send(const QByteArray& method, const QString& path, const QJsonObject& body = {});
  DemoReply del(const QString& path);
  // A GET with its own Authorization header (a bot's token, say).
  DemoReply getWithAuthorization(const QString& path, const QByteArray& authorization);

 private:
  QNetworkAccessManager net_;
  QString base_;
  QString token_;
};

// The store catalogue's item `id` as `http`'s account reads it (owned,
// equipped, price); empty when the catalogue has none.
QJsonObject demoCatalogItem(DemoHttp& http, const QString& id);

// A gateway connection that identifies with a token and keeps every event
// frame it receives.
class DemoGatewayClient {
 public:
  DemoGatewayClient(const tavrune::testing::FakeService& service, const QString& token);
  ~DemoGatewayClient();

  bool ready() const { return ready_; }
  const QList<QJsonObject>& events() const { return events_; }
  QList<QJsonObject> eventsOfType(const QString& t) const;
  // Waits (on loopback I/O) for an event of type `t` that `matches` accepts.
  std::optional<QJsonObject> waitFor(const QString& t, const std::function<bool(const QJsonObject&)>& matches = {});
  void clear() { events_.clear(); }

 private:
  std::unique_ptr<QWebSocket> socket_;
  QList<QJsonObject> events_;
  bool ready_ = false;
};

}  // namespace tavrune::devservice_tests
