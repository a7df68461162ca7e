#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebSocket>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavrune {

class Timer;

// The media server's signalling over its WebSocket API: one session, plugin
// handles, requests matched to their answers by transaction, and the
// asynchronous events of each handle.
class JanusSignalling : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kKeepAliveMs = 25'000;
  static constexpr qint64 kRequestLimitMs = 10'000;

  explicit JanusSignalling(QObject* parent = nullptr);
  ~JanusSignalling() override;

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
  void close();

 Q_SIGNALS:
  // An event for one handle: plugin data and the jsep, if any.
  void handleEvent(qint64 handle, const QJsonObject& data, const QJsonObject& jsep);
  void handleTrickle(qint64 handle, const QJsonObject& candidate);
  void hangup(qint64 handle);
  void closed();
  void transactionDone(const QString& transaction);

 private:
  QCoro::Task<QJsonObject> request(QJsonObject body, bool waitForEvent);
  void onText(const QString& text);
  void sendJson(const QJsonObject& o);

  QWebSocket socket_;
  qint64 sessionId_ = 0;
  quint64 nextTransaction_ = 1;
  QPointer<Timer> keepAlive_;
  struct Pending {
    std::function<void(QJsonObject)> done;
    bool waitForEvent = false;
  };
  QHash<QString, Pending> pending_;
};

}  // namespace tavrune
