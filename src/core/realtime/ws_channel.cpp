#include "core/realtime/ws_channel.h"

#include <QWebSocket>

namespace tavrune {

void applyIncomingLimits(QWebSocket& socket) {
  socket.setMaxAllowedIncomingMessageSize(static_cast<quint64>(kMaxIncomingSocketBytes));
  socket.setMaxAllowedIncomingFrameSize(static_cast<quint64>(kMaxIncomingSocketBytes));
}

WsChannel::WsChannel(QObject* parent) : QObject(parent) {}

WsChannel::~WsChannel() { dispose(); }

void WsChannel::open(const QUrl& url) {
  if (disposed_ || state_ != State::Idle) return;
  state_ = State::Connecting;
  // Unparented: a closing socket lives on until its handshake is out, even
  // when this channel is gone by then (releaseSocket).
  auto* socket = new QWebSocket();
  applyIncomingLimits(*socket);
  socket_ = socket;
  connect(socket, &QWebSocket::connected, this, &WsChannel::onConnected);
  connect(socket, &QWebSocket::textMessageReceived, this, &WsChannel::onText);
  connect(socket, &QWebSocket::disconnected, this, &WsChannel::onDisconnected);
  connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, &WsChannel::onError);
  socket->open(url);
}

void WsChannel::send(const QString& text) {
  if (disposed_ || closeRequested_) return;
  switch (state_) {
    case State::Idle:
    case State::Connecting:
      pending_.append(text);
      break;
    case State::Open:
      socket_->sendTextMessage(text);
      break;
    case State::Closed:
      break;
  }
}

void WsChannel::close(int code, const QString& reason) {
  if (disposed_ || state_ == State::Closed || closeRequested_) return;
  closeRequested_ = true;
  pending_.clear();
  if (socket_ && state_ == State::Open) {
    socket_->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
  } else if (socket_) {
    socket_->abort();
  }
  // Reported with our code, and never from inside this call: the socket may
  // signal disconnected synchronously, which is ignored from here on.
  finishLater(code, reason);
}

void WsChannel::dispose() {
  if (disposed_) return;
  disposed_ = true;
  pending_.clear();
  releaseSocket();
}

void WsChannel::onConnected() {
  if (disposed_ || closeRequested_ || state_ != State::Connecting) return;
  state_ = State::Open;
  const QStringList queued = std::exchange(pending_, {});
  for (const QString& frame : queued) socket_->sendTextMessage(frame);
}

void WsChannel::onText(const QString& text) {
  if (disposed_ || closeRequested_ || state_ != State::Open) return;
  Q_EMIT textReceived(text);
}

void WsChannel::onDisconnected() {
  if (!socket_ || closeRequested_) return;
  int code = socket_->closeCode();
  // A link that never opened, or broke without a close frame, is abnormal;
  // QWebSocket would call it "normal".
  if (state_ != State::Open || (errored_ && code == kNormalClose)) code = kAbnormalClose;
  finish(code, socket_->closeReason());
}

void WsChannel::onError(QAbstractSocket::SocketError) {
  errored_ = true;
  if (closeRequested_ || !socket_) return;
  // A failed connect or handshake may never report disconnected (a refused
  // upgrade leaves the TCP link up); a failure on an open socket does, right
  // after this. Whichever comes first wins.
  if (state_ != State::Open || socket_->state() == QAbstractSocket::UnconnectedState) {
    finishLater(kAbnormalClose, QString());
  }
}

void WsChannel::finishLater(int code, const QString& reason) {
  QMetaObject::invokeMethod(this, [this, code, reason] { finish(code, reason); }, Qt::QueuedConnection);
}

void WsChannel::finish(int code, const QString& reason) {
  if (disposed_ || state_ == State::Closed) return;
  state_ = State::Closed;
  pending_.clear();
  releaseSocket();
  Q_EMIT closed(code, reason);
}

void WsChannel::releaseSocket() {
  QWebSocket* socket = socket_.data();
  socket_.clear();
  if (!socket) return;
  socket->disconnect(this);
  switch (socket->state()) {
    case QAbstractSocket::ConnectedState:
    case QAbstractSocket::ClosingState:
      // Let the close frame go out before the socket goes away.
      QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
      if (socket->state() == QAbstractSocket::ConnectedState) socket->close();
      break;
    default:
      socket->abort();
      socket->deleteLater();
      break;
  }
}

}  // namespace tavrune
