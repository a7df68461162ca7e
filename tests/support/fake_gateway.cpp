/*
 * Turns one WebSocket path of the service into numbered connections with recorded traffic and
 * scripted answers. Each accepted socket gets the next number, starting at 1, and its slot in
 * sockets_ is that number minus one; tokens_ uses the same number as its key. Incoming text runs
 * through onText, which records it, answers it and then signals it. Outgoing frames go either to
 * the newest open connection or to the open connections picked by their identify token.
 */
#include "support/fake_gateway.h"

#include "support/fake_service.h"

#include <QJsonDocument>

#include <algorithm>

namespace tavrune::testing {

// The service keeps the handler after this object is gone, so the lambda holds a QPointer and
// closes late connections as "going away" instead of calling into a destroyed gateway.
FakeGateway::FakeGateway(FakeService& service, const QString& path) {
  QPointer<FakeGateway> self(this);
  service.onWebSocket(path, [self](QWebSocket* socket) {
    if (self) {
      self->accept(socket);
    } else {
      socket->close(QWebSocketProtocol::CloseCodeGoingAway);
    }
  });
}

FakeGateway::~FakeGateway() = default;

// The counter and the list must grow together: connection 3 is found at sockets_.at(2). Entries of
// ended connections therefore stay in the list, and removing one would shift the numbers of those
// after it.
void FakeGateway::accept(QWebSocket* socket) {
  const int connection = ++connectionCount_;
  sockets_.append(socket);
  connect(socket, &QWebSocket::textMessageReceived, this,
          [this, connection](const QString& text) { onText(connection, text); });
  connect(socket, &QWebSocket::disconnected, this, [this, socket, connection] {
    closeCodes_.append(socket->closeCode());
    // A connection that ends before identifying leaves a close code but no connectionEnded signal.
    // Its token stays in tokens_, so a token alone does not mean the connection is open.
    if (tokens_.contains(connection)) Q_EMIT connectionEnded(connection, tokens_.value(connection));
  });
}

// The frame and token are stored and the automatic answer is sent before the signals go out, so a
// slot on frameReceived already finds the frame in frames() and the token through tokenOf().
void FakeGateway::onText(int connection, const QString& text) {
  Frame frame;
  frame.connection = connection;
  frame.text = text;
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
  // Text that is not a JSON object leaves json empty, so op() is "" and the frame is recorded
  // without an answer.
  if (doc.isObject()) frame.json = doc.object();
  frames_.append(frame);

  QWebSocket* socket = connection <= sockets_.size() ? sockets_.at(connection - 1).data() : nullptr;
  const bool identify = frame.op() == QLatin1String("identify");
  // A repeated identify replaces the token. A missing token is stored as an empty string, and the
  // connection still counts as identified.
  if (identify) tokens_.insert(connection, frame.json.value(QStringLiteral("token")).toString());
  if (socket) {
    if (frame.op() == QLatin1String("identify") && answerIdentify_) {
      socket->sendTextMessage(QStringLiteral(R"({"op":"ready"})"));
    } else if (frame.op() == QLatin1String("heartbeat") && answerHeartbeat_) {
      socket->sendTextMessage(QStringLiteral(R"({"op":"heartbeat_ack"})"));
    }
  }
  Q_EMIT frameReceived(frame);
  if (identify) Q_EMIT identified(connection, tokens_.value(connection));
}

int FakeGateway::openConnections() const {
  return static_cast<int>(std::count_if(sockets_.begin(), sockets_.end(), [](const QPointer<QWebSocket>& s) {
    return s && s->state() == QAbstractSocket::ConnectedState;
  }));
}

QList<FakeGateway::Frame> FakeGateway::framesWithOp(const QString& op) const {
  QList<Frame> out;
  for (const Frame& f : frames_) {
    if (f.op() == op) out.append(f);
  }
  return out;
}

// Reads the recorded frames rather than tokens_, so clearFrames() empties this list too, while a
// repeated identify on one connection appears twice.
QStringList FakeGateway::identifyTokens() const {
  QStringList out;
  for (const Frame& f : framesWithOp(QStringLiteral("identify"))) {
    out.append(f.json.value(QStringLiteral("token")).toString());
  }
  return out;
}

// Searches from the newest entry backwards: with three connections accepted and the third closed,
// the second one is returned.
QWebSocket* FakeGateway::latest() const {
  for (auto it = sockets_.crbegin(); it != sockets_.crend(); ++it) {
    if (*it && (*it)->state() == QAbstractSocket::ConnectedState) return it->data();
  }
  return nullptr;
}

QStringList FakeGateway::openTokens() const {
  QStringList out;
  for (int i = 0; i < sockets_.size(); ++i) {
    const QPointer<QWebSocket>& s = sockets_.at(i);
    if (s && s->state() == QAbstractSocket::ConnectedState && tokens_.contains(i + 1)) out.append(tokens_.value(i + 1));
  }
  return out;
}

int FakeGateway::sendJsonTo(const QJsonObject& frame, const std::function<bool(const QString& token)>& wanted) {
  const QString text = QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
  int sent = 0;
  for (int i = 0; i < sockets_.size(); ++i) {
    QWebSocket* s = sockets_.at(i).data();
    // Connections without an identify frame are skipped before `wanted` is asked, so it is not
    // called with a placeholder token for them.
    if (!s || s->state() != QAbstractSocket::ConnectedState || !tokens_.contains(i + 1)) continue;
    if (!wanted(tokens_.value(i + 1))) continue;
    s->sendTextMessage(text);
    ++sent;
  }
  return sent;
}

bool FakeGateway::sendEvent(const QString& t, const QString& g, const QString& c, const QJsonObject& d) {
  return sendJson(QJsonObject{{QStringLiteral("t"), t}, {QStringLiteral("g"), g}, {QStringLiteral("c"), c},
                              {QStringLiteral("d"), d}});
}

bool FakeGateway::sendJson(const QJsonObject& frame) {
  return sendText(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

bool FakeGateway::sendEventTo(const QString& token, const QString& t, const QString& g, const QString& c,
                              const QJsonObject& d) {
  return sendJsonTo(token, QJsonObject{{QStringLiteral("t"), t}, {QStringLiteral("g"), g}, {QStringLiteral("c"), c},
                                       {QStringLiteral("d"), d}});
}

bool FakeGateway::sendJsonTo(const QString& token, const QJsonObject& frame) {
  return sendJsonTo(frame, [&token](const QString& t) { return t == token; }) > 0;
}

// True means the text was handed to an open socket, not that the client has received it.
bool FakeGateway::sendText(const QString& text) {
  QWebSocket* socket = latest();
  if (!socket) return false;
  socket->sendTextMessage(text);
  return true;
}

bool FakeGateway::sendBinary(const QByteArray& data) {
  QWebSocket* socket = latest();
  if (!socket) return false;
  socket->sendBinaryMessage(data);
  return true;
}

bool FakeGateway::sendReady() { return sendText(QStringLiteral(R"({"op":"ready"})")); }

bool FakeGateway::sendHeartbeatAck() { return sendText(QStringLiteral(R"({"op":"heartbeat_ack"})")); }

// Only starts the close; the code shows up in closeCodes() once the socket reports that it is
// disconnected.
bool FakeGateway::closeWith(int code, const QString& reason) {
  QWebSocket* socket = latest();
  if (!socket) return false;
  socket->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
  return true;
}

}  // namespace tavrune::testing
