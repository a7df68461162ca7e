#include "features/voice/meetings/domain/meeting_code.h"

#include <QRegularExpression>
#include <QUrl>

namespace tavrune {

bool isMeetingCode(const QString& code) {
  static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9-]{1,64}")));
  return shape.match(code).hasMatch();
}

QString meetingPathSegment(const QString& text) {
  // Dots too: a segment of "." or ".." would be folded into its parent.
  return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArray(), QByteArrayLiteral(".")));
}

QString meetingLink(const QString& webBase, const QString& code) {
  QString base = webBase;
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base + QStringLiteral("/#/j/") + code;
}

}  // namespace tavrune
