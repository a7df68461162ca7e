#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebSocket>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class Clock;
class Timer;
struct JanusReplySlot;

// The ids the media server hands out (sessions, handles, feeds) are whole
// numbers from 1 to 2^53. Anything else it sends there (1e20, a negative
// number, a fraction, text) is no id and reads as 0, which every caller
// takes for "none"; a cast of such a number would be undefined.
qint64 janusIdOf(const QJsonValue& value);

// The media server's signalling over its WebSocket API: one session, plugin
// handles, requests matched to their answers by transaction, and the
// asynchronous events of each handle. The session is kept alive by a
// keep-alive on the given clock; an unanswered keep-alive, a session the
// server timed out or a socket that closed under it end in lost().
class JanusSignalling : public QObject {
  Q_OBJECT
 public:
  // The server drops a session after 60 s without a message.
  static constexpr qint64 kKeepAliveMs = 25'000;
  static constexpr qint64 kKeepAliveAnswerMs = 10'000;
  static constexpr qint64 kRequestLimitMs = 10'000;

  // `clock` drives the keep-alive; null takes the process clock.
  explicit JanusSignalling(QObject* parent = nullptr, Clock* clock = nullptr);
  ~JanusSignalling() override;

  void setKeepAliveInterval(qint64 ms) { keepAliveMs_ = ms; }
  // The service's media token, sent with every request: a server that
  // checks tokens refuses a session without one it was given.
  void setToken(QString token) { token_ = std::move(token); }

  // Opens the socket and creates the session.
  QCoro::Task<> open(QUrl url);
  bool isOpen() const { return sessionId_ != 0; }
  // Attaches a VideoRoom handle; answers its id.
  QCoro::Task<qint64> attach();
  // A plugin message; answers the whole reply (the ack is skipped for
  // requests whose result comes as an event).
  QCoro::Task<QJsonObject> message(qint64 handle, QJsonObject body, QJsonObject jsep = {});
  void trickle(qint64 handle, const QJsonObject& candidate);
  void detach(qint64 handle);
  // Ends the session; no lost() follows.
  void close();

 Q_SIGNALS:
  // An event for one handle: plugin data and the jsep, if any.
  void handleEvent(qint64 handle, const QJsonObject& data, const QJsonObject& jsep);
  void handleTrickle(qint64 handle, const QJsonObject& candidate);
  // The server closed the handle's connection (ICE or DTLS failed, or the
  // peer went away).
  void hangup(qint64 handle, const QString& reason);
  // The session is gone without close(): emitted once.
  void lost(const QString& reason);

 private:
  QCoro::Task<QJsonObject> request(QJsonObject body, bool waitForEvent);
  void onText(const QString& text);
  void sendJson(const QJsonObject& o);
  void startKeepAlive();
  void sendKeepAlive();
  void loseSession(const QString& reason);
  void failPending(const QString& reason);
  void track(const QString& transaction, std::shared_ptr<JanusReplySlot> slot, bool waitForEvent);

  QWebSocket socket_;
  Clock* clock_ = nullptr;
  qint64 keepAliveMs_ = kKeepAliveMs;
  qint64 sessionId_ = 0;
  QString token_;
  bool ended_ = false;
  quint64 nextTransaction_ = 1;
  QPointer<Timer> keepAlive_;
  QPointer<Timer> keepAliveAnswer_;
  QString keepAliveTransaction_;
  struct Pending {
    std::shared_ptr<JanusReplySlot> slot;
    bool waitForEvent = false;
  };
  QHash<QString, Pending> pending_;
};

}  // namespace tavrune
