/*
 * Blocking HTTP and gateway helpers. An HTTP call builds an authorised request, and finish() waits
 * for the reply and turns it into a DemoReply, so a test can assert on the very next line. The
 * gateway client works by callbacks instead: its socket handlers fill events_ and ready_ as frames
 * arrive, and waitFor() searches what has been kept. The constructor itself connects, identifies
 * and waits for the ready frame.
 */
#include "devservice/demo_client.h"

#include "support/test_async.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tavrune::devservice_tests {

namespace {

// Without an HTTP response the status attribute is unset and toInt() makes it 0, so a test sees 0
// rather than a real code. The reply is handed over here and released with deleteLater() once its
// body is read.
DemoReply finish(QNetworkReply* reply) {
  tavrune::testing::spinUntil([reply] { return reply->isFinished(); });
  DemoReply out;
  out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
  out.json = doc.isObject() ? QJsonValue(doc.object()) : doc.isArray() ? QJsonValue(doc.array()) : QJsonValue();
  reply->deleteLater();
  return out;
}

}  // namespace

DemoReply DemoHttp::get(const QString& path, const QUrlQuery& query) {
  QUrl url(base_ + path);
  url.setQuery(query);
  QNetworkRequest request(url);
  request.setRawHeader("Authorization", "Bearer " + token_.toUtf8());
  return finish(net_.get(request));
}

DemoReply DemoHttp::post(const QString& path, const QJsonObject& body) {
  QNetworkRequest request(QUrl(base_ + path));
  request.setRawHeader("Authorization", "Bearer " + token_.toUtf8());
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  return finish(net_.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
}

DemoReply DemoHttp::send(const QByteArray& method, const QString& path, const QJsonObject& body) {
  QNetworkRequest request(QUrl(base_ + path));
  request.setRawHeader("Authorization", "Bearer " + token_.toUtf8());
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  // An empty body goes out as no bytes at all, not as "{}"; del() relies on this default.
  const QByteArray data = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
  return finish(net_.sendCustomRequest(request, method, data));
}

DemoReply DemoHttp::del(const QString& path) { return send("DELETE", path); }

DemoReply DemoHttp::getWithAuthorization(const QString& path, const QByteArray& authorization) {
  QNetworkRequest request(QUrl(base_ + path));
  request.setRawHeader("Authorization", authorization);
  return finish(net_.get(request));
}

DemoGatewayClient::DemoGatewayClient(const tavrune::testing::FakeService& service, const QString& token)
    : socket_(std::make_unique<QWebSocket>()) {
  // Frames sort by "op": "ready" sets the flag, any other "op" is dropped, and a frame without one
  // is kept as an event.
  QObject::connect(socket_.get(), &QWebSocket::textMessageReceived, [this](const QString& text) {
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    if (frame.value("op").toString() == QLatin1String("ready")) ready_ = true;
    else if (!frame.contains("op")) events_.append(frame);
  });
  // The token is captured by copy because this handler runs later, once the socket has connected.
  QObject::connect(socket_.get(), &QWebSocket::connected, [this, token] {
    socket_->sendTextMessage(QString::fromUtf8(
        QJsonDocument(QJsonObject{{"op", "identify"}, {"token", token}}).toJson(QJsonDocument::Compact)));
  });
  socket_->open(QUrl(service.wsBaseUrl() + QStringLiteral("/gateway")));
  tavrune::testing::spinUntil([this] { return ready_; });
}

// Members die in reverse order, events_ before socket_, so the connection is cut while the state
// its handlers write still exists.
DemoGatewayClient::~DemoGatewayClient() { socket_->abort(); }

QList<QJsonObject> DemoGatewayClient::eventsOfType(const QString& t) const {
  QList<QJsonObject> out;
  for (const QJsonObject& e : events_) {
    if (e.value("t").toString() == t) out.append(e);
  }
  return out;
}

// Each pass scans events_ from the oldest, so an event that came before the call matches at once.
// A match is not removed: call clear() first to wait for a fresh one.
std::optional<QJsonObject> DemoGatewayClient::waitFor(const QString& t,
                                                      const std::function<bool(const QJsonObject&)>& matches) {
  std::optional<QJsonObject> found;
  tavrune::testing::spinUntil([&] {
    for (const QJsonObject& e : eventsOfType(t)) {
      if (!matches || matches(e)) {
        found = e;
        return true;
      }
    }
    return false;
  }, 3000);
  return found;
}

QJsonObject demoCatalogItem(DemoHttp& http, const QString& id) {
  for (const QJsonValue& v : http.get(QStringLiteral("/cosmetics/catalog")).object().value(QStringLiteral("items")).toArray()) {
    if (v.toObject().value(QStringLiteral("id")).toString() == id) return v.toObject();
  }
  return {};
}

}  // namespace tavrune::devservice_tests
