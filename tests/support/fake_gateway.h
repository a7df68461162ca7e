#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebSocket>

#include <functional>

namespace tavrune::testing {

class FakeService;

// The realtime gateway of the stand-in service, on FakeService's "/gateway"
// WebSocket. Records what clients send, answers "identify" with "ready" and
// heartbeats with "heartbeat_ack" (each can be switched off to let deadlines
// pass), and pushes frames or closes with a code on the latest connection.
class FakeGateway : public QObject {
  Q_OBJECT
 public:
  // One text frame a client sent.
  struct Frame {
    int connection = 0;  // 1-based index of the connection it arrived on
    QString text;
    QJsonObject json;  // empty when the text was not a JSON object
    QString op() const { return json.value(QStringLiteral("op")).toString(); }
  };

  explicit FakeGateway(FakeService& service, const QString& path = QStringLiteral("/gateway"));
  ~FakeGateway() override;

  void setAnswerIdentify(bool on) { answerIdentify_ = on; }
  void setAnswerHeartbeat(bool on) { answerHeartbeat_ = on; }

  // Connections accepted so far, and how many are still open.
  int connectionCount() const { return connectionCount_; }
  int openConnections() const;

  const QList<Frame>& frames() const { return frames_; }
  QList<Frame> framesWithOp(const QString& op) const;
  int count(const QString& op) const { return static_cast<int>(framesWithOp(op).size()); }
  // Close codes of the connections that have ended, in the order they ended
  // (the client's code when it sent a close frame).
  const QList<int>& closeCodes() const { return closeCodes_; }
  // Tokens of the identify frames, in order.
  QStringList identifyTokens() const;
  void clearFrames() { frames_.clear(); }

  // Frames to the latest open connection; false when there is none.
  bool sendEvent(const QString& t, const QString& g = {}, const QString& c = {}, const QJsonObject& d = {});
  bool sendJson(const QJsonObject& frame);
  bool sendText(const QString& text);
  bool sendBinary(const QByteArray& data);
  bool sendReady();
  bool sendHeartbeatAck();
  // Frames to every open connection that identified with `token` (one user
  // may have several clients open); false when there is none.
  bool sendEventTo(const QString& token, const QString& t, const QString& g = {}, const QString& c = {},
                   const QJsonObject& d = {});
  bool sendJsonTo(const QString& token, const QJsonObject& frame);
  // Closes the latest open connection with a close code and reason.
  bool closeWith(int code, const QString& reason = {});

  // The token a connection identified with ("" before its identify frame).
  QString tokenOf(int connection) const { return tokens_.value(connection); }
  // Tokens of the open, identified connections, one entry per connection.
  QStringList openTokens() const;
  // Sends the frame to every open connection whose identify token `wanted`
  // accepts; answers how many got it.
  int sendJsonTo(const QJsonObject& frame, const std::function<bool(const QString& token)>& wanted);

 Q_SIGNALS:
  void frameReceived(const tavrune::testing::FakeGateway::Frame& frame);
  // A connection sent its identify frame / an identified connection ended.
  void identified(int connection, const QString& token);
  void connectionEnded(int connection, const QString& token);

 private:
  void accept(QWebSocket* socket);
  void onText(int connection, const QString& text);
  QWebSocket* latest() const;

  QList<QPointer<QWebSocket>> sockets_;
  QMap<int, QString> tokens_;  // connection -> identify token
  QList<Frame> frames_;
  QList<int> closeCodes_;
  int connectionCount_ = 0;
  bool answerIdentify_ = true;
  bool answerHeartbeat_ = true;
};

}  // namespace tavrune::testing
