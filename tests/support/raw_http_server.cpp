/*
 * Accepts loopback connections and leaves the talking to the test. The waiting methods poll
 * through spinUntil, so sockets make progress while a test waits, and a time-out yields whatever
 * came so far.
 */
#include "support/raw_http_server.h"

#include "support/test_async.h"

namespace tavrune::testing {

RawHttpServer::RawHttpServer(qint64 readBufferBytes, QObject* parent)
    : QObject(parent), readBufferBytes_(readBufferBytes) {
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    // One signal may stand for several pending connections, so the queue is emptied.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      socket->setParent(this);
      if (readBufferBytes_ > 0) socket->setReadBufferSize(readBufferBytes_);
      connections_.append(socket);
    }
  });
}

QString RawHttpServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

QTcpSocket* RawHttpServer::waitForConnection(int timeoutMs) {
  spinUntil([this] { return !connections_.isEmpty(); }, timeoutMs);
  return connections_.isEmpty() ? nullptr : connections_.first().data();
}

QByteArray RawHttpServer::readRequest(QTcpSocket* socket, int timeoutMs) {
  QByteArray received;
  qsizetype headEnd = -1;
  qint64 bodyLength = 0;
  spinUntil(
      [&] {
        if (!socket) return true;
        received += socket->readAll();
        if (headEnd < 0) {
          headEnd = received.indexOf("\r\n\r\n");
          // The end of the head may be split across reads; the search runs again over all bytes
          // received.
          if (headEnd < 0) return false;
          for (const QByteArray& line : received.left(headEnd).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.toLower().startsWith("content-length:")) bodyLength = trimmed.mid(15).trimmed().toLongLong();
          }
        }
        // The 4 is the blank line's length: a 100-byte head with a 20-byte body is complete at 124
        // bytes.
        return received.size() >= headEnd + 4 + bodyLength;
      },
      timeoutMs);
  return headEnd < 0 ? received : received.left(headEnd);
}

qint64 RawHttpServer::drain(QTcpSocket* socket, qint64 bytes, int timeoutMs) {
  qint64 got = 0;
  spinUntil(
      [&] {
        if (!socket) return true;
        // Asks only for the remainder, so later bytes stay unread.
        got += socket->read(bytes - got).size();
        return got >= bytes;
      },
      timeoutMs);
  return got;
}

}  // namespace tavrune::testing
