#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// Splits a multipart/form-data body the way a server would, so tests can
// check what reached the stand-in service part by part.
namespace tavrune::testing {

struct MultipartPart {
  QMap<QString, QByteArray> headers;  // names lower-cased
  QByteArray body;
};

inline QByteArray multipartBoundary(const QString& contentType) {
  const qsizetype at = contentType.indexOf(QStringLiteral("boundary="));
  if (at < 0) return {};
  QString b = contentType.mid(at + 9).section(QLatin1Char(';'), 0, 0).trimmed();
  if (b.startsWith(QLatin1Char('"'))) b = b.mid(1, b.size() - 2);
  return b.toLatin1();
}

inline QList<MultipartPart> parseMultipart(const QByteArray& body, const QByteArray& boundary) {
  QList<MultipartPart> parts;
  const QByteArray delimiter = "--" + boundary;
  qsizetype pos = body.indexOf(delimiter);
  while (pos >= 0) {
    pos += delimiter.size();
    if (body.mid(pos, 2) == "--") break;  // closing delimiter
    pos += 2;                             // CRLF after the delimiter
    const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
    const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
    if (headersEnd < 0 || next < 0) break;
    MultipartPart part;
    for (const QByteArray& line : body.mid(pos, headersEnd - pos).split('\n')) {
      const qsizetype colon = line.indexOf(':');
      if (colon > 0) part.headers.insert(QString::fromLatin1(line.left(colon)).toLower(), line.mid(colon + 1).trimmed());
    }
    part.body = body.mid(headersEnd + 4, next - headersEnd - 4);
    parts.append(part);
    pos = next + 2;
  }
  return parts;
}

}  // namespace tavrune::testing
