#include "features/voice/meetings/domain/meeting_code.h"

#include <QUrl>

namespace tavrune {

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
