/*
 * Derives socket addresses by editing the base as text; the path must bring its own leading slash.
 */
#include "core/realtime/socket_url.h"

namespace tavrune {

QUrl serviceSocketUrl(const QString& apiBaseUrl, const QString& path) {
  QString url = apiBaseUrl;
  const qsizetype at = url.indexOf(QLatin1String("http"));
  if (at >= 0) url.replace(at, 4, QStringLiteral("ws"));
  return QUrl(url + path);
}

}  // namespace tavrune
