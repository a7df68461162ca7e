/*
 * Sends one JSON object as a hand-written HTTP POST over a blocking socket and cuts the JSON
 * object out of the raw answer.
 */
#include "janus_admin.h"

#include <QJsonDocument>
#include <QTcpSocket>

namespace tavrune::testing {

namespace {

constexpr int kJanusAdminLimitMs = 3000;

}  // namespace

QJsonObject postToJanusAdmin(const QUrl& url, const QJsonObject& body) {
  QTcpSocket socket;
  socket.connectToHost(url.host(), static_cast<quint16>(url.port(80)));
  if (!socket.waitForConnected(kJanusAdminLimitMs)) return {};
  const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
  const QByteArray path = url.path().isEmpty() ? QByteArray("/") : url.path().toUtf8();
  socket.write("POST " + path + " HTTP/1.1\r\nHost: " + url.host().toUtf8() +
               "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
               QByteArray::number(json.size()) + "\r\n\r\n" + json);
  socket.waitForBytesWritten(kJanusAdminLimitMs);
  // The limit bounds each wait, not the whole exchange; reading ends when the server closes the
  // connection or stays silent that long.
  QByteArray reply;
  while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(kJanusAdminLimitMs)) reply += socket.readAll();
  reply += socket.readAll();
  // From the first brace after the headers to the last brace, so chunk-size lines around the body
  // stay out.
  const qsizetype start = reply.indexOf('{', reply.indexOf("\r\n\r\n"));
  const qsizetype end = reply.lastIndexOf('}');
  if (start < 0 || end < start) return {};
  return QJsonDocument::fromJson(reply.mid(start, end - start + 1)).object();
}

}  // namespace tavrune::testing
