#pragma once

#include "core/realtime/gw_event.h"
#include "core/realtime/gw_state.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <optional>

namespace tavrune {

class Timer;
class WsChannel;

// The one realtime connection of the process: identifies with the session
// token, keeps the socket alive with heartbeats and an answer deadline,
// reconnects with back-off (waiting out a busy service), and fans every event
// out through event(). Close codes 4001/4002 end it for good with
// "__auth_failed".
class GatewayClient : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kHeartbeatMs = 45'000;
  static constexpr qint64 kAnswerDeadlineMs = 15'000;
  static constexpr qint64 kFastPingMs = 6'000;
  static constexpr int kMaxBackoffExponent = 4;

  // Returns 0..999: the jitter added to each reconnect delay, in ms.
  using JitterSource = std::function<int()>;

  explicit GatewayClient(QObject* parent = nullptr);
  ~GatewayClient() override;

  static GatewayClient& instance();

  // The REST API base URL; the gateway lives at the same host (read at each
  // connect, so a later change applies from the next connection).
  void setApiBaseUrl(const QString& baseUrl) { apiBaseUrl_ = baseUrl; }
  const QString& apiBaseUrl() const { return apiBaseUrl_; }
  QUrl gatewayUrl() const;
  static QUrl gatewayUrlFor(const QString& apiBaseUrl);

  void setJitterSource(JitterSource source);

  void start(const QString& token);
  void stop();
  void setFastPing(bool on);

  GwState state() const { return state_; }
  int latencyMs() const { return latencyMs_; }
  bool connected() const { return connected_; }
  int attempts() const { return attempts_; }

  // The frame handler. Public so the benchmark and unit tests can feed text
  // frames without a socket; the socket feeds it the same way.
  void handleFrame(const QString& text);

 Q_SIGNALS:
  // Broadcast stream: every event arriving after a listener connected, in
  // order, delivered from the event loop after the frame was read.
  void event(const tavrune::GwEvent& event);
  void stateChanged(tavrune::GwState state);
  void latencyMsChanged(int latencyMs);

 private:
  void connectSocket();
  void dropSocket();
  void onSocketClosed(int code, const QString& reason);
  void scheduleReconnect();
  void heartbeat();
  void onHeartbeatTick();
  void onAnswerDeadline();
  void restartFastPing();
  void cancelTimers();
  void setConnected(bool connected);
  void setLatency(int ms);
  void deliver(GwEvent event);
  void flushEvents();
  void onFastPingTick();
  Timer* makeTimer(qint64 ms, bool singleShot, void (GatewayClient::*onTimeout)());
  static void cancel(QPointer<Timer>& timer);

  QString apiBaseUrl_;
  JitterSource jitter_;
  QPointer<WsChannel> socket_;
  std::optional<QString> token_;
  QPointer<Timer> heartbeatTimer_;
  QPointer<Timer> answerDeadline_;
  QPointer<Timer> reconnectTimer_;
  QPointer<Timer> fastPingTimer_;
  int attempts_ = 0;
  bool stopped_ = false;
  GwState state_ = GwState::Offline;
  int latencyMs_ = -1;
  std::optional<qint64> heartbeatStampMs_;
  bool fastPingWanted_ = false;
  bool connected_ = false;
  std::deque<GwEvent> pendingEvents_;
  bool flushScheduled_ = false;
};

}  // namespace tavrune
