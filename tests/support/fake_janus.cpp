/*
 * Plays the server side of a JSON signalling protocol over the service's WebSocket. Each incoming
 * message is recorded and signalled, then answered according to its "janus" kind, with the
 * transaction copied back so that the client can pair reply and request. Messages the server
 * starts itself, such as hangups and timeouts, go to all open sockets without a transaction.
 * Session, handle and feed numbers are fixed or counted up, which keeps runs repeatable.
 */
#include "support/fake_janus.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tavrune::testing {

FakeJanus::FakeJanus(FakeService& service, const QString& path) : service_(service), path_(path) {
  service_.onWebSocket(path_, [this](QWebSocket* socket) {
    sockets_.append(socket);
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& text) { onMessage(socket, text); });
  });
}

// The room is only a query parameter. The service matches sockets by path alone, so one route
// takes the connections for all rooms.
QString FakeJanus::roomUrl(int room) const { return service_.wsBaseUrl() + path_ + QStringLiteral("?room=%1").arg(room); }

int FakeJanus::count(const QString& kind) const {
  int n = 0;
  for (const QJsonObject& m : received_) n += m.value(QLatin1String("janus")).toString() == kind ? 1 : 0;
  return n;
}

int FakeJanus::openSockets() const {
  int n = 0;
  for (const QPointer<QWebSocket>& s : sockets_) n += s && s->state() == QAbstractSocket::ConnectedState ? 1 : 0;
  return n;
}

void FakeJanus::reply(QWebSocket* socket, QJsonObject message) {
  socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void FakeJanus::send(const QJsonObject& message) {
  for (const QPointer<QWebSocket>& s : sockets_) {
    if (s && s->state() == QAbstractSocket::ConnectedState) reply(s, message);
  }
}

// Carries kSessionId even when setCreatedSessionId() changed what "create" answers.
void FakeJanus::hangUp(qint64 handle, const QString& reason) {
  send(QJsonObject{{"janus", "hangup"}, {"session_id", kSessionId}, {"sender", handle}, {"reason", reason}});
}

void FakeJanus::timeOutSession() { send(QJsonObject{{"janus", "timeout"}, {"session_id", kSessionId}}); }

void FakeJanus::closeSockets() {
  for (const QPointer<QWebSocket>& s : sockets_) {
    if (s) s->close();
  }
}

// Recording and signalling come before the silent check, so count() and received() also cover
// messages left unanswered.
void FakeJanus::onMessage(QWebSocket* socket, const QString& text) {
  const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
  received_.append(m);
  Q_EMIT messageReceived(m);
  if (silent_) return;
  const QString kind = m.value(QLatin1String("janus")).toString();
  const QJsonValue transaction = m.value(QLatin1String("transaction"));
  // An undefined transaction is not inserted, so a request without one gets a reply without one.
  const auto answer = [&](QJsonObject o) {
    o.insert(QStringLiteral("transaction"), transaction);
    o.insert(QStringLiteral("session_id"), kSessionId);
    reply(socket, o);
  };
  if (kind == QLatin1String("create")) {
    answer(QJsonObject{{"janus", "success"}, {"data", QJsonObject{{"id", createdSessionId_}}}});
  } else if (kind == QLatin1String("attach")) {
    // The counter is shared by all sockets: the first attach gets 2001, the next 2002, whichever
    // connection asks.
    answer(QJsonObject{{"janus", "success"}, {"data", QJsonObject{{"id", nextHandle_++}}}});
  } else if (kind == QLatin1String("keepalive")) {
    if (answerKeepAlives_) answer(QJsonObject{{"janus", "ack"}});
  } else if (kind == QLatin1String("message")) {
    // A plugin message gets two replies with the same transaction: first the ack, then the event
    // with the result. A publisher join on handle 2001 gets an ack, then an event from sender 2001
    // with "joined", id 501 and no other publishers. A configure gets "configured": "ok", and
    // other requests get a bare event.
    answer(QJsonObject{{"janus", "ack"}});
    const qint64 handle = static_cast<qint64>(m.value(QLatin1String("handle_id")).toDouble());
    const QJsonObject body = m.value(QLatin1String("body")).toObject();
    const QString request = body.value(QLatin1String("request")).toString();
    QJsonObject data{{"videoroom", "event"}};
    if (request == QLatin1String("join") && body.value(QLatin1String("ptype")).toString() == QLatin1String("publisher")) {
      publisherHandle_ = handle;
      data = QJsonObject{{"videoroom", "joined"}, {"id", kOwnFeed}, {"publishers", QJsonArray()}};
    } else if (request == QLatin1String("configure")) {
      data.insert(QStringLiteral("configured"), QStringLiteral("ok"));
    }
    answer(QJsonObject{{"janus", "event"},
                       {"sender", handle},
                       {"plugindata", QJsonObject{{"plugin", "janus.plugin.videoroom"}, {"data", data}}}});
  } else if (kind == QLatin1String("trickle")) {
    answer(QJsonObject{{"janus", "ack"}});
  } else {
    answer(QJsonObject{{"janus", "success"}});
  }
}

}  // namespace tavrune::testing
