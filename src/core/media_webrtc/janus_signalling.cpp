/*
 * Speaks the Janus JSON protocol over one WebSocket and turns each request into a coroutine that
 * sleeps until its answer arrives. open() connects, creates the session and starts the keep-alive;
 * attach() then yields the handle that message(), trickle() and detach() address. Requests wait in
 * pending_ under their transaction, where onText() finds them again; events, candidates and
 * hangups go out as signals. Closing, losing the session and destruction all set ended_ first and
 * then fail whatever still waits.
 */
#include "core/media_webrtc/janus_signalling.h"

#include "core/json/json_read.h"
#include "core/realtime/ws_channel.h"
#include "core/time/clock.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTimer>


#include <chrono>
#include <coroutine>
#include <memory>
#include <utility>
#include <stdexcept>

namespace tavrune {

// Zero stands for "no usable id", and callers test for it. Ids above 2^53 are refused because a
// JSON number held as a double is no longer exact there: 9007199254740992 passes, while a larger
// number, 0 and -5 all give 0.
qint64 janusIdOf(const QJsonValue& value) {
  constexpr qint64 kLargestId = qint64(1) << 53;
  const std::optional<qint64> id = json::strictInt(value);
  return id && *id > 0 && *id <= kLargestId ? *id : 0;
}

// One request's answer. The waiting coroutine resumes from the event loop,
// never from inside the socket's signal, and exactly once: on the answer,
// on the limit, or when the connection ends.
struct JanusReplySlot {
  // done closes the slot whatever the outcome; answered stays false only when the limit passed or
  // the socket did not come up. A lost connection still counts as answered, with an error object
  // as the value.
  bool done = false;
  bool answered = false;
  QJsonObject value;
  std::coroutine_handle<> waiter;
};

namespace {

// A slot finished before the co_await does not suspend at all. The awaiter shares ownership, so
// the slot outlives its entry in pending_.
struct JanusReplyAwaiter {
  std::shared_ptr<JanusReplySlot> slot;
  bool await_ready() const noexcept { return slot->done; }
  void await_suspend(std::coroutine_handle<> h) noexcept { slot->waiter = h; }
  void await_resume() const noexcept {}
};

void finishJanusReply(const std::shared_ptr<JanusReplySlot>& slot, QJsonObject value, bool answered);

// Kept out of the coroutines below: temporaries holding shared state inside
// a coroutine body are what this compiler has destroyed twice.
void armJanusReplyLimit(QObject* context, std::shared_ptr<JanusReplySlot> slot, qint64 ms) {
  // The timer is not cancelled when the answer comes first; it fires later and finds the slot
  // done. It dies with the context object.
  QTimer::singleShot(ms, context, [slot] { finishJanusReply(slot, QJsonObject(), false); });
}

QMetaObject::Connection watchJanusSocketUp(QWebSocket* socket, QObject* context, std::shared_ptr<JanusReplySlot> up) {
  // States in between, such as host lookup or closing, leave the slot waiting.
  return QObject::connect(socket, &QWebSocket::stateChanged, context, [up](QAbstractSocket::SocketState state) {
    if (state == QAbstractSocket::ConnectedState) finishJanusReply(up, QJsonObject(), true);
    if (state == QAbstractSocket::UnconnectedState) finishJanusReply(up, QJsonObject(), false);
  });
}

void finishJanusReply(const std::shared_ptr<JanusReplySlot>& slot, QJsonObject value, bool answered) {
  // The first outcome wins: a late answer after the limit, or the limit after an answer, changes
  // nothing.
  if (slot->done) return;
  slot->done = true;
  slot->answered = answered;
  slot->value = std::move(value);
  // Emptying waiter makes a second resume impossible. The call is queued on the application rather
  // than on the signalling object, so the coroutine still resumes, and frees its frame, when that
  // object has been destroyed meanwhile.
  if (std::coroutine_handle<> h = std::exchange(slot->waiter, {})) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
  }
}

QJsonObject janusEnvelope(const char* kind) { return QJsonObject{{"janus", kind}}; }

// TAVRUNE_JANUS_TRACE prints the signalling (without media keys) for debugging.
bool janusTraceOn() {
  // Read once per process; setting the variable later has no effect.
  static const bool on = qEnvironmentVariableIsSet("TAVRUNE_JANUS_TRACE");
  return on;
}

}  // namespace

JanusSignalling::JanusSignalling(QObject* parent, Clock* clock) : QObject(parent), clock_(clock) {
  // The socket is a member, so it is destroyed before the QObject base deletes its children, and
  // having a parent does not delete it twice.
  socket_.setParent(this);
  applyIncomingLimits(socket_);
  connect(&socket_, &QWebSocket::textMessageReceived, this, &JanusSignalling::onText);
  connect(&socket_, &QWebSocket::disconnected, this,
          [this] { loseSession(QStringLiteral("the media server closed the connection")); });
}

JanusSignalling::~JanusSignalling() {
  // Set before the abort below, so that a disconnected signal from it finds the session already
  // ended and emits no lost().
  ended_ = true;
  // Requests still waiting resume after this object is gone and see so.
  failPending(QStringLiteral("the media server connection is closed"));
  socket_.abort();
}

void JanusSignalling::sendJson(const QJsonObject& message) {
  // The trace shows the message without the token.
  if (janusTraceOn()) {
    qDebug().noquote() << "janus <<" << QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)).left(400);
  }
  // Every outgoing message passes through here, so adding the token to this copy covers them all
  // and callers need not know about it.
  QJsonObject o = message;
  if (!token_.isEmpty()) o.insert(QStringLiteral("token"), token_);
  const QString text = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
  socket_.sendTextMessage(text);
}

// Throws when the socket does not come up or the session is refused; returns quietly when the
// object is destroyed during a wait. Only after it succeeds do the other calls have a session to
// name.
QCoro::Task<> JanusSignalling::open(QUrl url) {
  QNetworkRequest upgrade(url);
  // Janus expects this subprotocol in the WebSocket handshake.
  upgrade.setRawHeader("Sec-WebSocket-Protocol", "janus-protocol");
  QPointer<JanusSignalling> self(this);
  // A refused connection ends at once; only a silent one waits the limit.
  std::shared_ptr<JanusReplySlot> up = std::make_shared<JanusReplySlot>();
  // Watching starts before the socket opens, so a state change during open() is not missed.
  const QMetaObject::Connection watching = watchJanusSocketUp(&socket_, this, up);
  socket_.open(upgrade);
  if (socket_.state() == QAbstractSocket::ConnectedState) finishJanusReply(up, QJsonObject(), true);
  armJanusReplyLimit(this, up, kRequestLimitMs);
  JanusReplyAwaiter connecting{up};
  co_await connecting;
  if (!self) co_return;
  disconnect(watching);
  if (!up->answered) throw std::runtime_error("media server unreachable");
  const QJsonObject created = co_await request(janusEnvelope("create"), false);
  if (!self) co_return;
  // Until this line sessionId_ is 0, which is why the create request itself carries no session_id.
  sessionId_ = janusIdOf(json::object(created.value(QLatin1String("data"))).value(QLatin1String("id")));
  if (sessionId_ == 0) throw std::runtime_error("media server refused the session");
  startKeepAlive();
}

void JanusSignalling::startKeepAlive() {
  // Both timers come from the injected clock if there is one; the request limits run on a plain
  // QTimer regardless.
  Clock& clock = clock_ ? *clock_ : Clock::instance();
  keepAlive_ = clock.createTimer(this);
  connect(keepAlive_, &Timer::timeout, this, &JanusSignalling::sendKeepAlive);
  keepAliveAnswer_ = clock.createTimer(this);
  keepAliveAnswer_->setSingleShot(true);
  // A server that takes the socket's bytes but answers nothing (stopped,
  // frozen, cut off behind a proxy) is as gone as one that closed it.
  connect(keepAliveAnswer_, &Timer::timeout, this,
          [this] { loseSession(QStringLiteral("the media server stopped answering")); });
  keepAlive_->start(keepAliveMs_);
}

void JanusSignalling::sendKeepAlive() {
  if (sessionId_ == 0) return;
  keepAliveTransaction_ = QStringLiteral("ka%1").arg(nextTransaction_++);
  QJsonObject o = janusEnvelope("keepalive");
  o.insert(QStringLiteral("session_id"), sessionId_);
  o.insert(QStringLiteral("transaction"), keepAliveTransaction_);
  sendJson(o);
  // A running answer timer is left alone: restarting it with each keep-alive would push the
  // deadline out for ever if the interval is shorter than the limit.
  if (keepAliveAnswer_ && !keepAliveAnswer_->isActive()) keepAliveAnswer_->start(kKeepAliveAnswerMs);
}

// Sends the body under a fresh transaction and returns the whole reply. Throws on a closed
// connection, on the limit and on an error from the server or the plugin; returns an empty object
// if the signalling object died while waiting.
QCoro::Task<QJsonObject> JanusSignalling::request(QJsonObject body, bool waitForEvent) {
  if (ended_) throw std::runtime_error("the media server connection is closed");
  const QString transaction = QStringLiteral("t%1").arg(nextTransaction_++);
  body.insert(QStringLiteral("transaction"), transaction);
  if (sessionId_ != 0) body.insert(QStringLiteral("session_id"), sessionId_);
  std::shared_ptr<JanusReplySlot> slot = std::make_shared<JanusReplySlot>();
  QPointer<JanusSignalling> self(this);
  track(transaction, slot, waitForEvent);
  sendJson(body);
  armJanusReplyLimit(this, slot, kRequestLimitMs);
  JanusReplyAwaiter answering{slot};
  co_await answering;
  if (!self) co_return QJsonObject();
  // Needed after the limit, when the entry is still in the map; an answered request was already
  // removed.
  pending_.remove(transaction);
  if (!slot->answered) throw std::runtime_error("media server did not answer");
  const QString kind = json::text(slot->value.value(QLatin1String("janus")));
  // Also reached when the connection ends: failPending() builds an object of this shape, so its
  // reason becomes the exception's text.
  if (kind == QLatin1String("error")) {
    const QJsonObject error = json::object(slot->value.value(QLatin1String("error")));
    throw std::runtime_error(json::text(error.value(QLatin1String("reason"))).toStdString());
  }
  // A plugin reports its own failures inside an otherwise normal reply, under
  // plugindata.data.error.
  const QJsonObject data = json::object(json::object(slot->value.value(QLatin1String("plugindata"))).value(QLatin1String("data")));
  if (data.contains(QLatin1String("error"))) throw std::runtime_error(json::text(data.value(QLatin1String("error"))).toStdString());
  co_return std::as_const(slot->value);
}

QCoro::Task<qint64> JanusSignalling::attach() {
  QJsonObject body = janusEnvelope("attach");
  body.insert(QStringLiteral("plugin"), QStringLiteral("janus.plugin.videoroom"));
  const QJsonObject reply = co_await request(body, false);
  const qint64 handle = janusIdOf(json::object(reply.value(QLatin1String("data"))).value(QLatin1String("id")));
  if (handle == 0) throw std::runtime_error("media server refused the handle");
  co_return handle;
}

QCoro::Task<QJsonObject> JanusSignalling::message(qint64 handle, QJsonObject body, QJsonObject jsep) {
  QJsonObject o = janusEnvelope("message");
  o.insert(QStringLiteral("handle_id"), handle);
  o.insert(QStringLiteral("body"), body);
  if (!jsep.isEmpty()) o.insert(QStringLiteral("jsep"), jsep);
  const QString request = json::text(body.value(QLatin1String("request")));
  // Joins, configures and starts answer asynchronously with an event.
  const bool asynchronous = request == QLatin1String("join") || request == QLatin1String("configure") ||
                            request == QLatin1String("start") || request == QLatin1String("publish");
  // "this->" is required because the local string named request hides the method.
  co_return co_await this->request(o, asynchronous);
}

// Sent without waiting: the transaction is not entered in pending_, so the server's ack matches
// nothing and is dropped.
void JanusSignalling::trickle(qint64 handle, const QJsonObject& candidate) {
  if (sessionId_ == 0) return;
  QJsonObject o = janusEnvelope("trickle");
  o.insert(QStringLiteral("session_id"), sessionId_);
  o.insert(QStringLiteral("handle_id"), handle);
  o.insert(QStringLiteral("candidate"), candidate);
  o.insert(QStringLiteral("transaction"), QStringLiteral("tr%1").arg(nextTransaction_++));
  sendJson(o);
}

void JanusSignalling::detach(qint64 handle) {
  if (sessionId_ == 0) return;
  QJsonObject o = janusEnvelope("detach");
  o.insert(QStringLiteral("session_id"), sessionId_);
  o.insert(QStringLiteral("handle_id"), handle);
  o.insert(QStringLiteral("transaction"), QStringLiteral("d%1").arg(nextTransaction_++));
  sendJson(o);
}

void JanusSignalling::close() {
  const bool wasEnded = ended_;
  ended_ = true;
  if (keepAlive_) keepAlive_->stop();
  if (keepAliveAnswer_) keepAliveAnswer_->stop();
  // The destroy message must leave before sessionId_ is cleared and the socket closes. A second
  // close(), or one after a lost session, sends none.
  if (sessionId_ != 0 && !wasEnded) {
    QJsonObject o = janusEnvelope("destroy");
    o.insert(QStringLiteral("session_id"), sessionId_);
    o.insert(QStringLiteral("transaction"), QStringLiteral("x%1").arg(nextTransaction_++));
    sendJson(o);
  }
  sessionId_ = 0;
  failPending(QStringLiteral("the media server connection is closed"));
  socket_.close();
}

void JanusSignalling::track(const QString& transaction, std::shared_ptr<JanusReplySlot> slot, bool waitForEvent) {
  pending_.insert(transaction, Pending{std::move(slot), waitForEvent});
}

void JanusSignalling::loseSession(const QString& reason) {
  if (ended_) return;
  // Set first, so the disconnected signal from the abort below does not report the loss a second
  // time.
  ended_ = true;
  sessionId_ = 0;
  if (keepAlive_) keepAlive_->stop();
  if (keepAliveAnswer_) keepAliveAnswer_->stop();
  QPointer<JanusSignalling> self(this);
  // Waiting requests learn at once instead of running into their limit.
  failPending(reason);
  if (!self) return;
  Q_EMIT lost(reason);
  // A receiver of lost() may have deleted this object, hence the check. Aborting skips the closing
  // handshake, which a dead server would not answer.
  if (self) socket_.abort();
}

void JanusSignalling::failPending(const QString& reason) {
  const QJsonObject failure{{"janus", "error"}, {"error", QJsonObject{{"reason", reason}}}};
  // Works on a snapshot of the keys and looks each one up again, so the map may shrink during the
  // loop.
  const QList<QString> transactions = pending_.keys();
  for (const QString& transaction : transactions) {
    auto it = pending_.find(transaction);
    if (it == pending_.end()) continue;
    const std::shared_ptr<JanusReplySlot> slot = it->slot;
    pending_.erase(it);
    finishJanusReply(slot, failure, true);
  }
}

void JanusSignalling::onText(const QString& text) {
  if (janusTraceOn()) qDebug().noquote() << "janus >>" << text.left(400);
  const std::optional<QJsonObject> parsed = json::parseObject(text.toUtf8());
  if (!parsed) return;
  const QJsonObject& o = *parsed;
  const QString kind = json::text(o.value(QLatin1String("janus")));
  const QString transaction = json::text(o.value(QLatin1String("transaction")));
  const qint64 handle = janusIdOf(o.value(QLatin1String("sender")));
  // The empty check matters: once the keep-alive is answered its transaction is cleared, and
  // server messages without a transaction would otherwise match it and be swallowed.
  if (!transaction.isEmpty() && transaction == keepAliveTransaction_) {
    keepAliveTransaction_.clear();
    if (keepAliveAnswer_) keepAliveAnswer_->stop();
    return;
  }
  auto it = pending_.find(transaction);
  // For a request that waits for its event, the ack is only a receipt. A join sent as "t5" stays
  // pending through ack "t5" and finishes on event "t5"; an error finishes it at once.
  if (it != pending_.end() && !(kind == QLatin1String("ack") && it->waitForEvent)) {
    const std::shared_ptr<JanusReplySlot> slot = it->slot;
    pending_.erase(it);
    finishJanusReply(slot, o, true);
  }
  // An event that answered a request is emitted here as well, and before the waiting coroutine
  // runs, since its resume is queued.
  if (kind == QLatin1String("event")) {
    const QJsonObject data = json::object(json::object(o.value(QLatin1String("plugindata"))).value(QLatin1String("data")));
    Q_EMIT handleEvent(handle, data, json::object(o.value(QLatin1String("jsep"))));
  } else if (kind == QLatin1String("trickle")) {
    Q_EMIT handleTrickle(handle, json::object(o.value(QLatin1String("candidate"))));
  } else if (kind == QLatin1String("hangup")) {
    Q_EMIT hangup(handle, json::text(o.value(QLatin1String("reason"))));
  } else if (kind == QLatin1String("timeout")) {
    const qint64 session = janusIdOf(o.value(QLatin1String("session_id")));
    // A timeout without a readable session id is taken to mean this session; one that names
    // another session is ignored.
    if (session == sessionId_ || session == 0) loseSession(QStringLiteral("the media server timed the session out"));
  }
}

}  // namespace tavrune
