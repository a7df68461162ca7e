#include "shared/desktop/notification_body.h"

namespace tavrune {

QString notificationBody(const QString& text) {
  QString body = text;
  if (body.size() > kNotificationBodyChars) {
    qsizetype cut = kNotificationBodyChars - 1;
    // Never between the halves of a surrogate pair.
    if (body.at(cut - 1).isHighSurrogate()) --cut;
    body = body.left(cut) + QChar(0x2026);
  }
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  // The freedesktop notification servers parse the body as markup.
  body.replace(QLatin1Char('&'), QLatin1String("&amp;"))
      .replace(QLatin1Char('<'), QLatin1String("&lt;"))
      .replace(QLatin1Char('>'), QLatin1String("&gt;"));
#endif
  return body.isEmpty() ? QStringLiteral(" ") : body;
}

}  // namespace tavrune
