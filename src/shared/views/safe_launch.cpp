/*
 * Checks a link's syntax and scheme, then hands it to the system browser or to a replacement set
 * by a test, reporting refusals and exceptions alike as false.
 */
#include "shared/views/safe_launch.h"

#include "core/logging/app_logger.h"

#include <QDesktopServices>
#include <QUrl>

namespace tavrune {

namespace {

// Holds the replacement for the whole process; while it is empty, links go to QDesktopServices.
std::function<bool(const QUrl&)>& launcher() {
  static std::function<bool(const QUrl&)> fn;
  return fn;
}

}  // namespace

bool safeLaunch(const QString& url) {
  const QUrl parsed(url, QUrl::StrictMode);
  if (!parsed.isValid()) return false;
  const QString scheme = parsed.scheme();  // QUrl lower-cases it
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
  try {
    const bool opened = launcher() ? launcher()(parsed) : QDesktopServices::openUrl(parsed);
    // The log entry records the refusal but leaves out the link itself.
    if (!opened) AppLogger::instance().d(QStringLiteral("safeLaunch: the launcher refused the link"));
    return opened;
  } catch (...) {
    // A failing launcher must not take the page down with it.
    return false;
  }
}

void setUrlLauncherForTesting(std::function<bool(const QUrl&)> fn) { launcher() = std::move(fn); }

}  // namespace tavrune
