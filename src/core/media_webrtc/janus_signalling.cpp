#include "core/media_webrtc/janus_signalling.h"

#include "core/json/json_read.h"
#include "core/time/clock.h"

#include <QJsonDocument>

#include <qcoro/qcorosignal.h>

#include <memory>
#include <stdexcept>

namespace tavrune {

namespace {

struct JanusReplySlot {
  bool done = false;
  QJsonObject value;
};

QJsonObject janusEnvelope(const char* kind) { return QJsonObject{{"janus", kind}}; }

}  // namespace

JanusSignalling::JanusSignalling(QObject* parent) : QObject(parent) {
  socket_.setParent(this);
  connect(&socket_, &QWebSocket::textMessageReceived, this, &JanusSignalling::onText);
  connect(&socket_, &QWebSocket::disconnected, this, [this] {
    sessionId_ = 0;
    Q_EMIT closed();
  });
}

JanusSignalling::~JanusSignalling() { socket_.abort(); }

namespace {
// TAVRUNE_JANUS_TRACE prints the signalling (without media keys) for debugging.
bool janusTraceOn() {
  static const bool on = qEnvironmentVariableIsSet("TAVRUNE_JANUS_TRACE");
  return on;
}
}  // namespace

void JanusSignalling::sendJson(const QJsonObject& o) {
  const QString text = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
  if (janusTraceOn()) qDebug().noquote() << "janus <<" << text.left(400);
  socket_.sendTextMessage(text);
}

QCoro::Task<> JanusSignalling::open(QUrl url) {
  QNetworkRequest upgrade(url);
  upgrade.setRawHeader("Sec-WebSocket-Protocol", "janus-protocol");
  socket_.open(upgrade);
  QPointer<JanusSignalling> self(this);
  const auto connected = co_await qCoro(&socket_, &QWebSocket::connected, std::chrono::milliseconds(kRequestLimitMs));
  if (!self) co_return;
  if (!connected) throw std::runtime_error("media server unreachable");
  const QJsonObject created = co_await request(janusEnvelope("create"), false);
  if (!self) co_return;
  sessionId_ = static_cast<qint64>(json::object(created.value(QLatin1String("data"))).value(QLatin1String("id")).toDouble());
  if (sessionId_ == 0) throw std::runtime_error("media server refused the session");
  keepAlive_ = Clock::instance().createTimer(this);
  connect(keepAlive_, &Timer::timeout, this, [this] {
    QJsonObject o = janusEnvelope("keepalive");
    o.insert(QStringLiteral("session_id"), sessionId_);
    o.insert(QStringLiteral("transaction"), QStringLiteral("ka%1").arg(nextTransaction_++));
    sendJson(o);
  });
  keepAlive_->start(kKeepAliveMs);
}

QCoro::Task<QJsonObject> JanusSignalling::request(QJsonObject body, bool waitForEvent) {
  const QString transaction = QStringLiteral("t%1").arg(nextTransaction_++);
  body.insert(QStringLiteral("transaction"), transaction);
  if (sessionId_ != 0) body.insert(QStringLiteral("session_id"), sessionId_);
  auto slot = std::make_shared<JanusReplySlot>();
  QPointer<JanusSignalling> self(this);
  pending_.insert(transaction, Pending{[slot](QJsonObject reply) {
                                         slot->done = true;
                                         slot->value = std::move(reply);
                                       },
                                       waitForEvent});
  sendJson(body);
  while (!slot->done) {
    const std::optional<QString> answered =
        co_await qCoro(this, &JanusSignalling::transactionDone, std::chrono::milliseconds(kRequestLimitMs));
    if (!self) co_return QJsonObject();
    if (!answered) break;
  }
  pending_.remove(transaction);
  if (!slot->done) throw std::runtime_error("media server did not answer");
  const QString kind = json::text(slot->value.value(QLatin1String("janus")));
  if (kind == QLatin1String("error")) {
    const QJsonObject error = json::object(slot->value.value(QLatin1String("error")));
    throw std::runtime_error(json::text(error.value(QLatin1String("reason"))).toStdString());
  }
  const QJsonObject data = json::object(json::object(slot->value.value(QLatin1String("plugindata"))).value(QLatin1String("data")));
  if (data.contains(QLatin1String("error"))) throw std::runtime_error(json::text(data.value(QLatin1String("error"))).toStdString());
  co_return slot->value;
}

QCoro::Task<qint64> JanusSignalling::attach() {
  QJsonObject body = janusEnvelope("attach");
  body.insert(QStringLiteral("plugin"), QStringLiteral("janus.plugin.videoroom"));
  const QJsonObject reply = co_await request(body, false);
  co_return static_cast<qint64>(json::object(reply.value(QLatin1String("data"))).value(QLatin1String("id")).toDouble());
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
  co_return co_await this->request(o, asynchronous);
}

void JanusSignalling::trickle(qint64 handle, const QJsonObject& candidate) {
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
  if (keepAlive_) keepAlive_->stop();
  if (sessionId_ != 0) {
    QJsonObject o = janusEnvelope("destroy");
    o.insert(QStringLiteral("session_id"), sessionId_);
    o.insert(QStringLiteral("transaction"), QStringLiteral("x%1").arg(nextTransaction_++));
    sendJson(o);
  }
  sessionId_ = 0;
  socket_.close();
}

void JanusSignalling::onText(const QString& text) {
  if (janusTraceOn()) qDebug().noquote() << "janus >>" << text.left(400);
  const std::optional<QJsonObject> parsed = json::parseObject(text.toUtf8());
  if (!parsed) return;
  const QJsonObject& o = *parsed;
  const QString kind = json::text(o.value(QLatin1String("janus")));
  const QString transaction = json::text(o.value(QLatin1String("transaction")));
  const qint64 handle = static_cast<qint64>(o.value(QLatin1String("sender")).toDouble());
  auto it = pending_.find(transaction);
  if (it != pending_.end() && !(kind == QLatin1String("ack") && it->waitForEvent)) {
    Pending p = *it;
    pending_.erase(it);
    p.done(o);
    Q_EMIT transactionDone(transaction);
  }
  if (kind == QLatin1String("event")) {
    const QJsonObject data = json::object(json::object(o.value(QLatin1String("plugindata"))).value(QLatin1String("data")));
    Q_EMIT handleEvent(handle, data, json::object(o.value(QLatin1String("jsep"))));
  } else if (kind == QLatin1String("trickle")) {
    Q_EMIT handleTrickle(handle, json::object(o.value(QLatin1String("candidate"))));
  } else if (kind == QLatin1String("hangup")) {
    Q_EMIT hangup(handle);
  }
}

}  // namespace tavrune
