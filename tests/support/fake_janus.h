#pragma once

#include "support/fake_service.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWebSocket>

namespace tavrune::testing {

// The media server's WebSocket API as far as the signalling and the room use
// it, on the stand-in service: sessions, VideoRoom handles that join and
// configure, keep-alives, and the server-side ways a connection ends.
class FakeJanus : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kSessionId = 7001;
  static constexpr qint64 kOwnFeed = 501;

  explicit FakeJanus(FakeService& service, const QString& path = QStringLiteral("/janus"));

  // "ws://127.0.0.1:<port>/janus?room=<room>"
  QString roomUrl(int room = 1234) const;

  // Every message received, in order.
  const QList<QJsonObject>& received() const { return received_; }
  int count(const QString& kind) const;
  // The handle of the latest publisher join, 0 before one.
  qint64 publisherHandle() const { return publisherHandle_; }
  int openSockets() const;

  // Keep-alives go unanswered (a server that stopped).
  void setAnswerKeepAlives(bool answer) { answerKeepAlives_ = answer; }
  // Every request goes unanswered from now on.
  void setSilent(bool silent) { silent_ = silent; }
  // What a "create" answers as the session id (kSessionId unless set).
  void setCreatedSessionId(QJsonValue id) { createdSessionId_ = std::move(id); }
  void send(const QJsonObject& message);
  void hangUp(qint64 handle, const QString& reason = QStringLiteral("ICE failed"));
  void timeOutSession();
  void closeSockets();

 Q_SIGNALS:
  void messageReceived(const QJsonObject& message);

 private:
  void onMessage(QWebSocket* socket, const QString& text);
  void reply(QWebSocket* socket, QJsonObject message);

  FakeService& service_;
  QString path_;
  QList<QPointer<QWebSocket>> sockets_;
  QList<QJsonObject> received_;
  qint64 nextHandle_ = 2001;
  qint64 publisherHandle_ = 0;
  bool answerKeepAlives_ = true;
  bool silent_ = false;
  QJsonValue createdSessionId_ = kSessionId;
};

}  // namespace tavrune::testing
