#pragma once

#include "core/json/json_write.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tavrune {

class Timer;
class WsChannel;

// The connection of one game page to its room on the game service, at
// "/<game key>/ws" on the API host. Every connection opens with identify
// (token and room, never in the URL) then join. 4001 and 4003 end it with an
// error until retry(); any other end reconnects after attempt x 400 ms, the
// attempt at most six (2.4 s), for as long as the socket is not disposed (its
// page open): an outage of any length heals by itself. Only a state frame
// proves a connection good and starts the count again; until it comes after
// a drop the socket is reconnecting, which its page shows over the room. The
// service is authoritative: incoming JSON objects are handed on as they are.
class GameSocket : public QObject {
  Q_OBJECT
 public:
  // The session token to identify with, read at every connect.
  using TokenSource = std::function<std::optional<QString>()>;
  using JoinExtras = std::function<QJsonObject()>;
  // A frame's text cut down to what the game reads, or none to read it
  // whole (json::keptMembersText).
  using FrameCut = std::function<std::optional<QByteArray>(QByteArrayView text)>;

  static constexpr qint64 kRetryStepMs = 400;
  // The attempt count stops rising here: waits stay at 6 x 400 ms.
  static constexpr int kMaxAttempt = 6;
  static constexpr int kCloseUnauthorized = 4001;
  static constexpr int kCloseForbidden = 4003;

  // An empty token source reads SecureTokenStore::currentToken().
  GameSocket(QString gameKey, QString channel, TokenSource tokens = {}, QObject* parent = nullptr);
  ~GameSocket() override;

  static QUrl urlFor(const QString& apiBaseUrl, const QString& gameKey);

  // Keys added to every join frame (the drawing game's language).
  void setJoinExtras(JoinExtras extras) { joinExtras_ = std::move(extras); }

  // A game whose rooms send far more than its page reads (thousands of
  // names) parses only what the cut keeps; frameText() is then the cut text.
  void setFrameCut(FrameCut cut) { frameCut_ = std::move(cut); }

  // Opens one connection; nothing while disposed or already connected.
  void open();
  // Clears the error, starts the attempt count again and connects at once.
  void retry();
  // Writes one frame; dropped while there is no connection.
  void send(const QJsonObject& frame);
  // The same with its keys in the given order.
  void sendFields(const json::Fields& frame);
  // A frame already written as JSON text (nested keys in a set order).
  void sendText(const QByteArray& frame);
  // A frame sent now goes out at once: the connection is open, not still
  // connecting or down.
  bool isOpen() const;
  // The type of the frame that proves a connection good ("state" unless a
  // game names its own).
  void setStateFrameType(const QString& type) { stateFrameType_ = type; }
  // Sends leave, closes, and never connects again.
  void dispose();

  // The text frame handler. Public so the benchmark can feed frames without
  // a socket; the socket feeds it the same way.
  void handleFrame(const QString& text);

  const QString& gameKey() const { return gameKey_; }
  const QString& channel() const { return channel_; }
  const QString& error() const { return error_; }
  bool hasSocket() const { return !socket_.isNull(); }
  bool reconnectPending() const;
  bool disposed() const { return disposed_; }
  int attempt() const { return attempt_; }
  // Dropped and not yet back: from the end of a link (other than a refusal)
  // until the next state frame.
  bool reconnecting() const { return reconnecting_; }
  // Connections opened so far: a rise between two state frames means the
  // later one came over a new connection, and what was sent in between may
  // be lost.
  int opens() const { return opens_; }
  // The text of the frame being handed on (readers that need the order of
  // an object's keys, which QJsonObject sorts).
  const QString& frameText() const { return frameText_; }

 Q_SIGNALS:
  void frameReceived(const QJsonObject& frame);
  // The error text was set or cleared.
  void errorChanged();
  // reconnecting() changed.
  void reconnectingChanged();

 private:
  void onClosed(int code);
  void scheduleReconnect();
  void dropSocket();
  void setError(const QString& text);
  void setReconnecting(bool on);

  QString gameKey_;
  QString channel_;
  TokenSource tokens_;
  JoinExtras joinExtras_;
  FrameCut frameCut_;
  QPointer<WsChannel> socket_;
  QPointer<Timer> reconnectTimer_;
  QString error_;
  int attempt_ = 0;
  int opens_ = 0;
  QString frameText_;
  QString stateFrameType_ = QStringLiteral("state");
  bool disposed_ = false;
  bool reconnecting_ = false;
};

}  // namespace tavrune
