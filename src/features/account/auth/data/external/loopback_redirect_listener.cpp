#include "features/account/auth/data/external/loopback_redirect_listener.h"

#include "core/time/clock.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QUrlQuery>

#include <qcoro/qcorosignal.h>

#include <stdexcept>
#include <utility>

namespace tavrune {

namespace {

// A redirect is one short request line; anything larger is not ours.
constexpr qsizetype kMaxRequestHead = 16 * 1024;

const QByteArray kCompletionPage = QByteArrayLiteral(
    "<!DOCTYPE html>\n"
    "<html><head><meta charset=\"utf-8\"><title>Tavrune</title>\n"
    "<style>html,body{height:100%;margin:0}"
    "body{background:#2C2F33;color:#FFFFFF;font-family:sans-serif;display:flex;"
    "flex-direction:column;align-items:center;justify-content:center;text-align:center}</style>\n"
    "</head><body>\n"
    "<h1>\xE2\x9C\x93</h1>\n"
    "<p>Giri\xC5\x9F tamamland\xC4\xB1 \xE2\x80\x94 bu sekmeyi kapat\xC4\xB1p uygulamaya d\xC3\xB6nebilirsin.</p>\n"
    "<p>Sign-in complete \xE2\x80\x94 you can close this tab and return to the app.</p>\n"
    "</body></html>\n");

QByteArray response(int status, const char* reason, const QByteArray& contentType, const QByteArray& body) {
  QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
  if (!contentType.isEmpty()) out += "Content-Type: " + contentType + "\r\n";
  out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  out += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
  return out + body;
}

// The query of the request line's target; a line that cannot be read has
// none. "+" stands for a space, as browsers encode forms.
QUrlQuery queryOf(const QByteArray& head) {
  const qsizetype lineEnd = head.indexOf('\n');
  const QList<QByteArray> parts = head.left(lineEnd).trimmed().split(' ');
  if (parts.size() < 2) return {};
  QByteArray target = parts.at(1);
  const qsizetype hash = target.indexOf('#');
  if (hash >= 0) target.truncate(hash);
  const qsizetype mark = target.indexOf('?');
  if (mark < 0) return {};
  QByteArray query = target.mid(mark + 1);
  query.replace('+', "%20");
  return QUrlQuery(QString::fromLatin1(query));
}

}  // namespace

LoopbackRedirectListener::LoopbackRedirectListener() {
  connect(&server_, &QTcpServer::newConnection, this, &LoopbackRedirectListener::acceptPending);
  connect(&server_, &QTcpServer::acceptError, this,
          [this](QAbstractSocket::SocketError) { finish(std::nullopt, server_.errorString()); });
}

LoopbackRedirectListener::~LoopbackRedirectListener() { close(); }

std::unique_ptr<LoopbackRedirectListener> LoopbackRedirectListener::bindFirstFree(const QList<quint16>& ports) {
  std::unique_ptr<LoopbackRedirectListener> listener(new LoopbackRedirectListener());
  for (const quint16 port : ports) {
    // Every way listen() fails is a socket error (taken, refused, not
    // allowed): try the next port.
    if (listener->server_.listen(QHostAddress(QHostAddress::LocalHost), port)) return listener;
  }
  throw std::runtime_error("no free loopback port for the Google sign-in redirect");
}

void LoopbackRedirectListener::start(QString state, qint64 limitMs) {
  state_ = std::move(state);
  timer_.reset(Clock::instance().createTimer(nullptr));
  timer_->setSingleShot(true);
  connect(timer_.get(), &Timer::timeout, this, [this] { finish(std::nullopt, {}); });
  timer_->start(limitMs);
}

QCoro::Task<std::optional<QString>> LoopbackRedirectListener::result() {
  if (!done_) co_await qCoro(this, &LoopbackRedirectListener::finished);
  if (!error_.isEmpty()) throw std::runtime_error("loopback listener failed: " + error_.toStdString());
  co_return std::as_const(code_);
}

void LoopbackRedirectListener::close() {
  if (timer_) timer_->stop();
  server_.close();
  const QList<QTcpSocket*> sockets = findChildren<QTcpSocket*>(QString(), Qt::FindDirectChildrenOnly);
  for (QTcpSocket* socket : sockets) {
    socket->disconnect(this);
    // Answers are a few hundred bytes, flushed to the system when written,
    // so dropping the connection loses nothing that was sent.
    socket->abort();
    socket->deleteLater();
  }
  pending_.clear();
}

void LoopbackRedirectListener::acceptPending() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    if (done_) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    socket->setParent(this);
    pending_.insert(socket, {});
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      pending_.remove(socket);
      socket->deleteLater();
    });
    if (socket->bytesAvailable() > 0) readRequest(socket);
  }
}

void LoopbackRedirectListener::readRequest(QTcpSocket* socket) {
  if (!pending_.contains(socket)) {
    socket->readAll();  // after the answer: nothing more is read
    return;
  }
  QByteArray& head = pending_[socket];
  head += socket->readAll();
  qsizetype end = head.indexOf("\r\n\r\n");
  if (end < 0) end = head.indexOf("\n\n");
  if (end < 0) {
    if (head.size() > kMaxRequestHead) {
      pending_.remove(socket);
      socket->abort();
    }
    return;
  }
  const QUrlQuery query = queryOf(head.left(end));
  pending_.remove(socket);
  answer(socket, query);
}

void LoopbackRedirectListener::answer(QTcpSocket* socket, const QUrlQuery& query) {
  if (done_) {
    socket->abort();
    return;
  }
  const bool hasCode = query.hasQueryItem(QStringLiteral("code"));
  const bool hasError = query.hasQueryItem(QStringLiteral("error"));
  QByteArray reply;
  bool ends = false;
  if (!hasCode && !hasError) {
    reply = response(404, "Not Found", {}, {});
  } else if (state_.isEmpty() || query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != state_) {
    reply = response(400, "Bad Request", "text/plain", "Invalid state.");
  } else {
    reply = response(200, "OK", "text/html; charset=utf-8", kCompletionPage);
    ends = true;
  }
  socket->write(reply);
  socket->flush();
  socket->disconnectFromHost();
  if (!ends) return;
  const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
  finish(code.isEmpty() ? std::nullopt : std::optional<QString>(code), {});
}

void LoopbackRedirectListener::finish(std::optional<QString> code, QString error) {
  if (done_) return;
  done_ = true;
  code_ = std::move(code);
  error_ = std::move(error);
  if (timer_) timer_->stop();
  // Stop taking requests at once; open connections go with close().
  server_.close();
  // Resume the waiting flow from the event loop, never inside the socket or
  // timer callback that ended the wait: the flow then destroys this listener.
  QMetaObject::invokeMethod(this, &LoopbackRedirectListener::finished, Qt::QueuedConnection);
}

}  // namespace tavrune
