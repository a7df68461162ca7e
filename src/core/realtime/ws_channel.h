#pragma once

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class QWebSocket;

namespace tavrune {

// The most a peer may send in one message or frame. QWebSocket's own default
// is about 2 GiB, which lets a hostile server exhaust memory; a larger message
// closes the socket with 1009 (too much data) and the owner reconnects.
inline constexpr qint64 kMaxIncomingSocketBytes = 4 * 1024 * 1024;
void applyIncomingLimits(QWebSocket& socket);

// One WebSocket connection, for the gateway and the game sockets.
//
// QWebSocket drops frames sent before the handshake completes, may report an
// end twice (error, then disconnected) or not at all (a refused connect), and
// keeps signalling after its owner has lost interest. This wrapper queues
// early frames, reports exactly one closed() per connection, and goes silent
// for good after dispose().
class WsChannel : public QObject {
  Q_OBJECT
 public:
  // Close code reported when the connection ended without a close frame.
  static constexpr int kAbnormalClose = 1006;
  static constexpr int kNormalClose = 1000;

  enum class State { Idle, Connecting, Open, Closed };

  explicit WsChannel(QObject* parent = nullptr);
  ~WsChannel() override;

  // Opens the connection; a channel carries one connection only.
  void open(const QUrl& url);
  // Sends a text frame now when open, on connect when still connecting;
  // dropped once closed or disposed.
  void send(const QString& text);
  // Starts the closing handshake; closed() follows with this code.
  void close(int code = kNormalClose, const QString& reason = {});
  // Closes politely and emits nothing more, ever.
  void dispose();

  State state() const { return state_; }
  bool disposed() const { return disposed_; }
  int pendingFrames() const { return static_cast<int>(pending_.size()); }

 Q_SIGNALS:
  void textReceived(const QString& text);
  // Emitted once per connection, whatever ended it.
  void closed(int code, const QString& reason);

 private:
  void onConnected();
  void onText(const QString& text);
  void onDisconnected();
  void onError(QAbstractSocket::SocketError error);
  void finish(int code, const QString& reason);
  void finishLater(int code, const QString& reason);
  void releaseSocket();

  QPointer<QWebSocket> socket_;
  QStringList pending_;
  State state_ = State::Idle;
  bool disposed_ = false;
  bool errored_ = false;
  bool closeRequested_ = false;
};

}  // namespace tavrune
