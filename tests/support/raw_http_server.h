#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace tavrune::testing {

// A loopback TCP listener that answers nothing by itself: the test reads the
// request and writes the reply byte by byte, for what the stand-in service
// cannot script (a reply that pauses mid-body, a server that reads slowly).
class RawHttpServer : public QObject {
  Q_OBJECT
 public:
  // `readBufferBytes` > 0 caps how much of a request each connection buffers,
  // so a large upload stalls in the sockets until the test reads it.
  explicit RawHttpServer(qint64 readBufferBytes = 0, QObject* parent = nullptr);

  quint16 port() const { return server_.serverPort(); }
  QString baseUrl() const;  // "http://127.0.0.1:<port>"

  // Connections accepted so far, oldest first.
  const QList<QPointer<QTcpSocket>>& connections() const { return connections_; }
  // Waits (real loopback I/O) for the first connection.
  QTcpSocket* waitForConnection(int timeoutMs = 5000);
  // Reads from `socket` until the head of the request (up to the blank line)
  // and its Content-Length body have arrived; answers the head.
  QByteArray readRequest(QTcpSocket* socket, int timeoutMs = 5000);
  // Reads and discards up to `bytes` of what has arrived; answers how many.
  qint64 drain(QTcpSocket* socket, qint64 bytes, int timeoutMs = 5000);

 private:
  QTcpServer server_;
  qint64 readBufferBytes_ = 0;
  QList<QPointer<QTcpSocket>> connections_;
};

}  // namespace tavrune::testing
