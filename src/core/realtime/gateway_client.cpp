/*
 * Keeps a WebSocket to the gateway open and turns its text frames into events. start() stores the
 * token, and connectSocket() opens a channel, sends identify and starts the heartbeat; the
 * connection counts as up only when handleFrame() reads "ready". When the socket ends,
 * onSocketClosed() either plans another connectSocket() or, for the two auth codes, stops for
 * good. stopped_ must be set before setConnected(false), or the state becomes Reconnecting instead
 * of Offline.
 */
#include "core/realtime/gateway_client.h"

#include "core/json/json_read.h"
#include "core/logging/app_logger.h"
#include "core/realtime/socket_url.h"
#include "core/realtime/ws_channel.h"
#include "core/service_status/service_status.h"
#include "core/time/clock.h"

#include <QJsonDocument>
#include <QRandomGenerator>

#include <algorithm>

namespace tavrune {

namespace {

constexpr int kAuthCloseInvalid = 4001;
constexpr int kAuthCloseRevoked = 4002;

const QString kHeartbeatFrame = QStringLiteral(R"({"op":"heartbeat"})");

// A member that must be a text when present; JSON null counts as absent.
bool readText(const QJsonObject& frame, QLatin1String key, QString& out) {
  const QJsonValue v = frame.value(key);
  if (v.isUndefined() || v.isNull()) return true;
  if (!v.isString()) return false;
  out = v.toString();
  return true;
}

}  // namespace

GatewayClient::GatewayClient(QObject* parent)
    : QObject(parent),
      apiBaseUrl_(QStringLiteral(TAVRUNE_DEFAULT_API_BASE)),
      jitter_([] { return static_cast<int>(QRandomGenerator::global()->bounded(1000)); }) {}

GatewayClient::~GatewayClient() { dropSocket(); }

GatewayClient& GatewayClient::instance() {
  // Never destroyed: sockets must not be torn down after the application object.
  static auto* client = new GatewayClient();
  return *client;
}

QUrl GatewayClient::gatewayUrlFor(const QString& apiBaseUrl) {
  return serviceSocketUrl(apiBaseUrl, QStringLiteral("/gateway"));
}

QUrl GatewayClient::gatewayUrl() const { return gatewayUrlFor(apiBaseUrl_); }

void GatewayClient::setJitterSource(JitterSource source) { jitter_ = std::move(source); }

void GatewayClient::start(const QString& token) {
  // Only a live connection with the same token is kept. While waiting to reconnect, the same token
  // starts over at once with the back-off reset.
  if (token_ && *token_ == token && connected_) return;
  token_ = token;
  stopped_ = false;
  attempts_ = 0;
  cancel(heartbeatTimer_);
  cancel(answerDeadline_);
  cancel(reconnectTimer_);
  // Disposing silences the replaced socket, so its late end cannot touch the
  // new connection.
  dropSocket();
  connectSocket();
}

void GatewayClient::stop() {
  stopped_ = true;
  setConnected(false);
  cancelTimers();
  dropSocket();
  // What the end of the closed socket would do; the socket is silenced, so
  // do it now.
  cancel(fastPingTimer_);
  setLatency(-1);
}

// The wish is remembered while offline; the next "ready" frame starts the pings.
void GatewayClient::setFastPing(bool on) {
  fastPingWanted_ = on;
  restartFastPing();
}

void GatewayClient::connectSocket() {
  cancel(reconnectTimer_);
  // Without a token there is nothing to identify with, and after stop() no new socket may open.
  if (!token_ || stopped_) return;
  dropSocket();
  auto* channel = new WsChannel(this);
  socket_ = channel;
  connect(channel, &WsChannel::textReceived, this, [this, channel](const QString& text) {
    // Signals from a channel that has since been replaced are ignored.
    if (channel == socket_) handleFrame(text);
  });
  connect(channel, &WsChannel::closed, this, [this, channel](int code, const QString& reason) {
    if (channel == socket_) onSocketClosed(code, reason);
  });
  channel->open(gatewayUrl());
  const QJsonObject identify{{QStringLiteral("op"), QStringLiteral("identify")}, {QStringLiteral("token"), *token_}};
  channel->send(QString::fromUtf8(QJsonDocument(identify).toJson(QJsonDocument::Compact)));
  cancel(heartbeatTimer_);
  heartbeatTimer_ = makeTimer(kHeartbeatMs, false, &GatewayClient::onHeartbeatTick);
}

void GatewayClient::dropSocket() {
  WsChannel* channel = socket_.data();
  // Cleared before disposing, so a signal raised meanwhile no longer matches socket_.
  // deleteLater() is needed because this can run inside the channel's own closed signal.
  socket_.clear();
  if (!channel) return;
  channel->dispose();
  channel->deleteLater();
}

void GatewayClient::handleFrame(const QString& text) {
  const std::optional<QJsonObject> parsed = json::parseObject(text.toUtf8());
  if (!parsed) return;
  const QJsonObject& frame = *parsed;

  // A frame with "op" is a control frame and ends here, known or not; it is never delivered as an
  // event.
  const auto op = frame.constFind(QLatin1String("op"));
  if (op != frame.constEnd()) {
    const QString name = op->toString();
    if (name == QLatin1String("ready")) {
      // Must come before restartFastPing(), which does nothing while connected_ is false.
      setConnected(true);
      AppLogger::instance().i(QStringLiteral("Gateway connected"));
      attempts_ = 0;
      restartFastPing();
      deliver(GwEvent{QStringLiteral("__ready"), {}, {}, {}});
    } else if (name == QLatin1String("heartbeat_ack")) {
      // An answer to a fast ping clears the deadline as well.
      cancel(answerDeadline_);
      if (heartbeatStampMs_) {
        setLatency(static_cast<int>(Clock::instance().nowMs() - *heartbeatStampMs_));
        // A further ack without a new heartbeat then leaves the latency alone.
        heartbeatStampMs_.reset();
      }
    }
    return;
  }

  GwEvent ev;
  if (!readText(frame, QLatin1String("t"), ev.t) || !readText(frame, QLatin1String("g"), ev.g) ||
      !readText(frame, QLatin1String("c"), ev.c)) {
    return;
  }
  const QJsonValue d = frame.value(QLatin1String("d"));
  if (d.isObject()) {
    ev.d = d.toObject();
  } else if (!d.isUndefined() && !d.isNull()) {
    // A payload that is present but not an object drops the whole frame.
    return;
  }
  deliver(std::move(ev));
}

void GatewayClient::onSocketClosed(int code, const QString& reason) {
  dropSocket();
  if (code != kAuthCloseInvalid && code != kAuthCloseRevoked) {
    scheduleReconnect();
    return;
  }
  // The reason is the service's free text; keep our own token out of the log
  // even if the service echoes it.
  QString shown = reason;
  // Replacing an empty text would insert the stars around every character, hence the check.
  if (token_ && !token_->isEmpty()) shown.replace(*token_, QStringLiteral("***"));
  AppLogger::instance().w(
      maskSecrets(QStringLiteral("Gateway closed (%1, \"%2\") — signing out").arg(QString::number(code), shown)));
  stopped_ = true;
  setConnected(false);
  cancelTimers();
  // Offline means no latency and no pings, whatever ended the connection.
  cancel(fastPingTimer_);
  setLatency(-1);
  deliver(GwEvent{QStringLiteral("__auth_failed"), {}, {},
                  QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("reason"), reason}}});
}

// Plans the next attempt: 1, 2, 4, 8, then 16 seconds, plus jitter. With attempts_ 0 and jitter
// 250 the delay is 1250 ms; from attempts_ 4 on it is 16250 ms.
void GatewayClient::scheduleReconnect() {
  setConnected(false);
  cancel(heartbeatTimer_);
  cancel(answerDeadline_);
  cancel(fastPingTimer_);
  setLatency(-1);
  if (stopped_) return;
  cancel(reconnectTimer_);

  const qint64 base = qint64(1) << std::min(attempts_, kMaxBackoffExponent);
  // A missing source gives 0, and a value out of range is clamped.
  const qint64 jitter = std::clamp(jitter_ ? jitter_() : 0, 0, 999);
  qint64 delay = base * 1000 + jitter;
  const ServiceStatus& status = ServiceStatus::instance();
  if (status.state() == ServiceState::Busy) {
    const qint64 floor = qint64(status.retryAfterSeconds()) * 1000;
    // Jitter is added again on top of the floor, so that clients do not all return at the same
    // moment. With a retry-after of 30 s and jitter 250, 1250 becomes 30250 ms.
    if (delay < floor) delay = floor + jitter;
  }

  ++attempts_;
  AppLogger::instance().w(QStringLiteral("Gateway disconnected — reconnecting in %1ms (attempt %2)")
                              .arg(delay)
                              .arg(attempts_));
  reconnectTimer_ = makeTimer(delay, true, &GatewayClient::connectSocket);
}

void GatewayClient::heartbeat() {
  heartbeatStampMs_ = Clock::instance().nowMs();
  if (socket_) socket_->send(kHeartbeatFrame);
}

void GatewayClient::onHeartbeatTick() {
  heartbeat();
  cancel(answerDeadline_);
  // Each regular tick allows 15 s for an answer, so a silent peer is noticed about 60 s after the
  // previous tick. Fast pings set no deadline.
  answerDeadline_ = makeTimer(kAnswerDeadlineMs, true, &GatewayClient::onAnswerDeadline);
}

void GatewayClient::onAnswerDeadline() {
  cancel(answerDeadline_);
  // The socket's end then reconnects.
  if (socket_) socket_->close();
}

void GatewayClient::restartFastPing() {
  cancel(fastPingTimer_);
  if (!fastPingWanted_ || !connected_) return;
  // One ping goes out at once, so a latency is known before the first interval has passed.
  heartbeat();
  fastPingTimer_ = makeTimer(kFastPingMs, false, &GatewayClient::onFastPingTick);
}

void GatewayClient::onFastPingTick() {
  if (connected_) heartbeat();
}

void GatewayClient::cancelTimers() {
  cancel(heartbeatTimer_);
  cancel(answerDeadline_);
  cancel(reconnectTimer_);
}

void GatewayClient::setConnected(bool connected) {
  // Updated before the signal, so listeners that ask connected() see the new value. The signal is
  // sent only when the visible state differs.
  connected_ = connected;
  const GwState next = connected ? GwState::Connected : (stopped_ ? GwState::Offline : GwState::Reconnecting);
  if (next == state_) return;
  state_ = next;
  Q_EMIT stateChanged(state_);
}

// -1 stands for no known latency.
void GatewayClient::setLatency(int ms) {
  if (ms == latencyMs_) return;
  latencyMs_ = ms;
  Q_EMIT latencyMsChanged(ms);
}

void GatewayClient::deliver(GwEvent event) {
  pendingEvents_.push_back(std::move(event));
  // One queued flush serves all events waiting at that time.
  if (flushScheduled_) return;
  flushScheduled_ = true;
  QMetaObject::invokeMethod(this, &GatewayClient::flushEvents, Qt::QueuedConnection);
}

void GatewayClient::flushEvents() {
  // Reset first, so that an event added by a listener can schedule a flush of its own.
  flushScheduled_ = false;
  QPointer<GatewayClient> self(this);
  // A listener may delete this client, so the guard is tested before the members are touched
  // again. Each event leaves the queue before it is emitted, so a nested flush cannot repeat it.
  while (self && !pendingEvents_.empty()) {
    const GwEvent next = std::move(pendingEvents_.front());
    pendingEvents_.pop_front();
    Q_EMIT event(next);
  }
}

Timer* GatewayClient::makeTimer(qint64 ms, bool singleShot, void (GatewayClient::*onTimeout)()) {
  Timer* timer = Clock::instance().createTimer(this);
  timer->setSingleShot(singleShot);
  connect(timer, &Timer::timeout, this, onTimeout);
  timer->start(ms);
  return timer;
}

void GatewayClient::cancel(QPointer<Timer>& timer) {
  if (timer) {
    timer->stop();
    // The timer may be the one whose timeout is running now, as in onAnswerDeadline(), so it must
    // not be deleted directly.
    timer->deleteLater();
  }
  timer.clear();
}

}  // namespace tavrune
