#pragma once

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QUrlQuery>
#include <QWebSocket>

#include <functional>
#include <memory>
#include <optional>

namespace tavrune::testing {

// One request as the stand-in service saw it.
struct RecordedRequest {
  QString method;  // "GET", "POST", ...
  QString path;
  QUrlQuery query;
  QMap<QString, QString> headers;  // names lower-cased
  QByteArray body;
  QJsonValue json;  // parsed body; undefined when the body is not JSON

  QJsonObject jsonObject() const { return json.toObject(); }
  QString header(const QString& name) const { return headers.value(name.toLower()); }
  bool hasHeader(const QString& name) const { return headers.contains(name.toLower()); }
};

// A scripted answer.
struct FakeReply {
  int status = 200;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
  // Keep the request open until releaseHeld() (drives client time-outs).
  bool hold = false;
  // Close the connection without any answer.
  bool drop = false;
  // When set, the Content-Length announced; the connection closes right after
  // the body, so a shorter body is a reply cut off mid-way.
  std::optional<qint64> declaredLength;

  static FakeReply json(const QJsonValue& value, int status = 200);
  static FakeReply raw(QByteArray body, int status = 200, QByteArray contentType = "text/plain");
  static FakeReply empty(int status = 204);
  static FakeReply error(const QString& message, int status);
  static FakeReply held();
  static FakeReply dropped();
  // Status line and headers announce `declaredLength` bytes, `body` follows,
  // then the connection closes.
  static FakeReply cutOff(QByteArray body, qint64 declaredLength, int status = 200);
  FakeReply& withHeader(QByteArray name, QByteArray value) {
    headers.append(qMakePair(std::move(name), std::move(value)));
    return *this;
  }
};

// The loopback stand-in for the backend service: a real HTTP server on
// 127.0.0.1 and a free port, with routes a test registers, a log of every
// request, and WebSocket endpoints on the same port.
class FakeService : public QAbstractHttpServer {
  Q_OBJECT
 public:
  using Handler = std::function<FakeReply(const RecordedRequest&)>;
  using SocketHandler = std::function<void(QWebSocket*)>;

  // Listens on 127.0.0.1; port 0 picks a free one.
  explicit FakeService(quint16 port = 0, QObject* parent = nullptr);
  ~FakeService() override;

  quint16 port() const { return port_; }
  QString baseUrl() const;  // "http://127.0.0.1:<port>"
  QString wsBaseUrl() const;  // "ws://127.0.0.1:<port>"

  // Routes: the latest registration for a method and path wins. Paths match
  // exactly (query excluded).
  void on(const QString& method, const QString& path, Handler handler);
  // Names whoever registers routes from now on. Once an owner is named, a
  // second registration of a method and path is kept as a clash naming both
  // owners (the later handler still wins), so a composed service can refuse
  // to start rather than let registration order decide.
  void setRouteOwner(const QString& owner) { routeOwner_ = owner; }
  QStringList routeClashes() const { return routeClashes_; }
  void on(const QString& method, const QString& path, FakeReply reply);
  // Answers the replies in turn, repeating the last one.
  void onSequence(const QString& method, const QString& path, QList<FakeReply> replies);
  void clearRoutes();

  // WebSocket endpoint: `handler` gets each new connection on `path`. The
  // socket belongs to the service and is deleted when it disconnects.
  void onWebSocket(const QString& path, SocketHandler handler);
  // Answers upgrade requests on `path` with `status` and no upgrade, keeping
  // the TCP link as a real server may; status 0 accepts them again.
  void refuseUpgrades(const QString& path, int status = 403);
  // Links of refused upgrades that the client has not let go of yet.
  int refusedLinksOpen() const;
  int refusedUpgrades() const { return static_cast<int>(refusedLinks_.size()); }

  // Every request received, in order.
  const QList<RecordedRequest>& requests() const { return requests_; }
  QList<RecordedRequest> requestsTo(const QString& method, const QString& path) const;
  int count(const QString& method, const QString& path) const;
  std::optional<RecordedRequest> last(const QString& method, const QString& path) const;
  void clearLog() { requests_.clear(); }

  // Answers every held request with its scripted reply (status/body of the
  // FakeReply with hold cleared), or drops them.
  void releaseHeld(const FakeReply& reply = FakeReply::json(QJsonObject{}));
  int heldCount() const { return static_cast<int>(held_.size()); }

 Q_SIGNALS:
  void requestReceived(const tavrune::testing::RecordedRequest& request);

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  void acceptWebSockets();
  static void write(QHttpServerResponder& responder, const FakeReply& reply);

  quint16 port_ = 0;
  QMap<QString, Handler> routes_;
  QMap<QString, QString> routeOwners_;  // route key -> owner named when it was registered
  QString routeOwner_;
  QStringList routeClashes_;
  QMap<QString, SocketHandler> socketRoutes_;
  QMap<QString, int> refusedUpgradePaths_;
  QList<QPointer<QTcpSocket>> refusedLinks_;
  QList<RecordedRequest> requests_;
  std::vector<std::pair<QPointer<QTcpSocket>, std::shared_ptr<QHttpServerResponder>>> held_;
};

}  // namespace tavrune::testing
