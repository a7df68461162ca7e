/*
 * Tests the text after the last slash of the parsed path, or of the raw text when strict parsing
 * rejects the URL.
 */
#include "core/uploads/sensitive_mark.h"

#include <QUrl>

namespace tavrune {

bool isSensitiveMarked(const QString& url) {
  const QUrl parsed(url, QUrl::StrictMode);
  const QString path = parsed.isValid() ? parsed.path() : url;
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return false;
  return QStringView(path).mid(slash + 1).startsWith(QLatin1String("s_"));
}

}  // namespace tavrune
