/*
 * Serves HTTP requests and WebSocket upgrades on the local host from tables that can be changed
 * while it runs. An ordinary request is recorded, signalled, looked up by method and path, and its
 * FakeReply then decides whether it is answered, held back, dropped or cut short. An upgrade skips
 * the recording: it is either refused through missingHandler or accepted and handed to the path's
 * socket handler. Held responders wait in held_ until releaseHeld answers them all with one reply.
 */
#include "support/fake_service.h"

#include <QHttpServerResponder>
#include <QJsonObject>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace tavrune::testing {

namespace {

QString methodName(QHttpServerRequest::Method m) {
  switch (m) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    default: return QStringLiteral("OTHER");
  }
}

// Upper-casing the method makes a route registered as "get" match the recorded "GET"; the path is
// compared as written, including its case.
QString routeKey(const QString& method, const QString& path) { return method.toUpper() + QLatin1Char(' ') + path; }

}  // namespace

// QJsonDocument takes only an object or array at the top, so the other kinds are written out by
// hand. A string is wrapped in an array to get its escaping, then loses the brackets: ["a"]
// becomes "a" with its quotes. An undefined value leaves the body empty.
FakeReply FakeReply::json(const QJsonValue& value, int status) {
  FakeReply r;
  r.status = status;
  if (value.isObject()) r.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
  else if (value.isArray()) r.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
  else if (value.isNull()) r.body = "null";
  else if (value.isBool()) r.body = value.toBool() ? "true" : "false";
  else if (value.isDouble()) r.body = QByteArray::number(value.toDouble());
  else if (value.isString()) r.body = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
  r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
  return r;
}

FakeReply FakeReply::raw(QByteArray body, int status, QByteArray contentType) {
  FakeReply r;
  r.status = status;
  r.body = std::move(body);
  r.headers.append(qMakePair(QByteArray("Content-Type"), std::move(contentType)));
  return r;
}

FakeReply FakeReply::empty(int status) {
  FakeReply r;
  r.status = status;
  return r;
}

FakeReply FakeReply::error(const QString& message, int status) {
  return json(QJsonObject{{QStringLiteral("error"), message}}, status);
}

FakeReply FakeReply::held() {
  FakeReply r;
  r.hold = true;
  return r;
}

FakeReply FakeReply::dropped() {
  FakeReply r;
  r.drop = true;
  return r;
}

// A declared length above the body size makes the client wait for bytes that do not come: a 5-byte
// body declared as 100 ends 95 bytes early.
FakeReply FakeReply::cutOff(QByteArray body, qint64 declaredLength, int status) {
  FakeReply r = raw(std::move(body), status, "application/json");
  r.declaredLength = declaredLength;
  return r;
}

FakeService::FakeService(quint16 port, QObject* parent) : QAbstractHttpServer(parent) {
  // Port 0 lets the system pick a free port. The base URLs are built from the port that listen()
  // returned, not from the one asked for.
  port_ = listen(QHostAddress::LocalHost, port);
  connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &FakeService::acceptWebSockets);
}

FakeService::~FakeService() = default;

QString FakeService::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

QString FakeService::wsBaseUrl() const { return QStringLiteral("ws://127.0.0.1:%1").arg(port_); }

// The latest registration wins. With a route owner set, registering a key that already has a
// recorded owner is also noted as a clash, even when both owners are the same; without an owner
// the route is replaced silently.
void FakeService::on(const QString& method, const QString& path, Handler handler) {
  const QString key = routeKey(method, path);
  if (!routeOwner_.isEmpty()) {
    const auto previous = routeOwners_.constFind(key);
    if (previous != routeOwners_.cend()) {
      routeClashes_.append(QStringLiteral("%1 registered by %2 and again by %3").arg(key, *previous, routeOwner_));
    }
    routeOwners_.insert(key, routeOwner_);
  }
  routes_.insert(key, std::move(handler));
}

void FakeService::on(const QString& method, const QString& path, FakeReply reply) {
  on(method, path, [reply](const RecordedRequest&) { return reply; });
}

void FakeService::onSequence(const QString& method, const QString& path, QList<FakeReply> replies) {
  // The queue is shared, because copies of the handler must all advance the same sequence. Replies
  // A and B are served as A, B, B and so on, since the last one stays in the queue; an empty list
  // answers 204.
  auto queue = std::make_shared<QList<FakeReply>>(std::move(replies));
  on(method, path, [queue](const RecordedRequest&) {
    if (queue->size() > 1) return queue->takeFirst();
    return queue->isEmpty() ? FakeReply::empty(204) : queue->first();
  });
}

// Clears only the HTTP routes and their owners. Socket routes, refused upgrades, recorded requests
// and noted clashes stay.
void FakeService::clearRoutes() {
  routes_.clear();
  routeOwners_.clear();
}

void FakeService::onWebSocket(const QString& path, SocketHandler handler) {
  socketRoutes_.insert(path, std::move(handler));
}

// Status 0 lifts an earlier refusal; other values become the HTTP status of the refusal.
void FakeService::refuseUpgrades(const QString& path, int status) {
  if (status == 0) {
    refusedUpgradePaths_.remove(path);
  } else {
    refusedUpgradePaths_.insert(path, status);
  }
}

// Counts refused upgrade requests whose TCP connection is still up, which shows whether clients
// let go of a link after the refusal.
int FakeService::refusedLinksOpen() const {
  return static_cast<int>(std::count_if(refusedLinks_.begin(), refusedLinks_.end(), [](const QPointer<QTcpSocket>& s) {
    return s && s->state() == QAbstractSocket::ConnectedState;
  }));
}

QList<RecordedRequest> FakeService::requestsTo(const QString& method, const QString& path) const {
  QList<RecordedRequest> out;
  for (const auto& r : requests_) {
    if (r.method == method.toUpper() && r.path == path) out.append(r);
  }
  return out;
}

int FakeService::count(const QString& method, const QString& path) const {
  return static_cast<int>(requestsTo(method, path).size());
}

std::optional<RecordedRequest> FakeService::last(const QString& method, const QString& path) const {
  const auto list = requestsTo(method, path);
  if (list.isEmpty()) return std::nullopt;
  return list.last();
}

void FakeService::releaseHeld(const FakeReply& reply) {
  // The list is moved out first, so a request held while these are being answered waits for the
  // next release instead of changing the list under the loop.
  auto held = std::move(held_);
  held_.clear();
  for (auto& [socket, responder] : held) {
    // The client may have gone while its request was held; its QPointer is then null and there is
    // nobody to answer.
    if (!socket) continue;
    if (reply.drop) {
      socket->abort();
      continue;
    }
    FakeReply r = reply;
    r.hold = false;
    write(*responder, r);
  }
}

// Sends the status line, headers and body in the order HTTP needs, with the true body length. A
// body without a Content-Type, in whatever case the name is written, is labelled as plain bytes.
// The hold, drop and declaredLength fields are not looked at here, so callers must deal with them
// first.
void FakeService::write(QHttpServerResponder& responder, const FakeReply& reply) {
  QList<QPair<QByteArray, QByteArray>> headers;
  bool hasType = false;
  for (const auto& h : reply.headers) {
    headers.append(h);
    if (h.first.compare("content-type", Qt::CaseInsensitive) == 0) hasType = true;
  }
  if (!hasType && !reply.body.isEmpty()) headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/octet-stream")));
  responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
  responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
  for (const auto& [k, v] : headers) responder.writeHeader(k, v);
  responder.writeBody(reply.body);
}

// The return value steers the server: true means the request was taken care of here, false passes
// it on to missingHandler. A refusal is checked before the socket routes, so refuseUpgrades() also
// works on a path that has a socket handler.
bool FakeService::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  const QString path = request.url().path();
  const bool upgrade = request.value("upgrade").toLower() == "websocket";
  if (upgrade && refusedUpgradePaths_.contains(path)) {
    // Not handled: the server upgrades every handled request; the refusal
    // is written by missingHandler.
    refusedLinks_.append(QPointer<QTcpSocket>(socket));
    return false;
  }
  if (socketRoutes_.contains(path) && upgrade) {
    // Answer nothing: the server then upgrades the connection and reports it
    // through newWebSocketConnection.
    return true;
  }

  RecordedRequest rec;
  rec.method = methodName(request.method());
  rec.path = path;
  rec.query = request.query();
  // Header names are stored in lower case because HTTP treats them without regard to case; look
  // them up that way.
  for (const auto& [k, v] : request.headers()) rec.headers.insert(QString::fromUtf8(k).toLower(), QString::fromUtf8(v));
  rec.body = request.body();
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(rec.body, &err);
  if (err.error == QJsonParseError::NoError) {
    rec.json = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
  } else {
    // Undefined marks a body that did not parse, which includes an empty one, and keeps it apart
    // from an empty JSON object.
    rec.json = QJsonValue(QJsonValue::Undefined);
  }
  // Recording and signalling come before the route lookup, so a directly connected slot can still
  // register the route that answers this very request, and the handler already finds the request
  // in the list. Requests that end in a 404 are recorded as well.
  requests_.append(rec);
  Q_EMIT requestReceived(rec);

  const auto it = routes_.constFind(routeKey(rec.method, path));
  FakeReply reply = it == routes_.cend() ? FakeReply::error(QStringLiteral("not found"), 404) : (*it)(rec);

  // Drop is tested first, then a declared length, then hold, so a reply with several of them set
  // follows the first in that order. Aborting here closes the connection without a single byte of
  // response.
  if (reply.drop) {
    socket->abort();
    return true;
  }
  if (reply.declaredLength) {
    // Written by hand: the responder always announces the true length.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Cut\r\nContent-Length: " +
                      QByteArray::number(*reply.declaredLength) + "\r\nConnection: close\r\n";
    for (const auto& [k, v] : reply.headers) head += k + ": " + v + "\r\n";
    socket->write(head + "\r\n" + reply.body);
    // Unlike abort(), this sends the buffered bytes before closing, so the client does get the
    // head and the partial body.
    socket->disconnectFromHost();
    return true;
  }
  // The responder has to outlive this call when the reply is held, so held_ shares ownership of
  // it, next to a pointer that tells whether the socket still exists.
  auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
  if (reply.hold) {
    held_.emplace_back(QPointer<QTcpSocket>(socket), responder);
    return true;
  }
  write(*responder, reply);
  return true;
}

// Writes the answer for requests that handleRequest turned down. A refused upgrade gets its
// configured status as an ordinary HTTP response, so the WebSocket handshake fails on the client's
// side.
void FakeService::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  auto responder = makeResponder(request, socket);
  const auto refused = refusedUpgradePaths_.constFind(request.url().path());
  if (refused != refusedUpgradePaths_.cend() && request.value("upgrade").toLower() == "websocket") {
    write(responder, FakeReply::error(QStringLiteral("refused"), *refused));
    return;
  }
  write(responder, FakeReply::error(QStringLiteral("not found"), 404));
}

void FakeService::acceptWebSockets() {
  // One signal may stand for several waiting connections, so the queue is emptied each time.
  while (hasPendingWebSocketConnections()) {
    std::unique_ptr<QWebSocket> owned = nextPendingWebSocketConnection();
    if (!owned) continue;
    // Ownership passes from the unique_ptr to this service, and the socket deletes itself after
    // disconnecting. Handlers get a plain pointer and must hold it in a QPointer if they keep it.
    QWebSocket* socket = owned.release();
    socket->setParent(this);
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    const auto it = socketRoutes_.constFind(socket->requestUrl().path());
    if (it == socketRoutes_.cend()) {
      // Without a handler for the path the socket is closed at once, so the client sees a close
      // code rather than a connection that stays silent.
      socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
      continue;
    }
    (*it)(socket);
  }
}

}  // namespace tavrune::testing
