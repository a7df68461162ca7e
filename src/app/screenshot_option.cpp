/*
 * Turns the command line into an optional capture request, then carries it out with one delayed
 * callback that ends the application.
 */
#include "app/screenshot_option.h"

#include "core/logging/app_logger.h"
#include "core/time/clock.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace tavrune {

std::optional<ScreenshotOption> ScreenshotOption::parse(const QStringList& arguments) {
  ScreenshotOption option;
  bool wanted = false;
  // A flag needs a value after it, so one that comes last is ignored.
  for (int i = 1; i + 1 < arguments.size(); ++i) {
    const QString& flag = arguments[i];
    const QString& value = arguments[i + 1];
    if (flag == QLatin1String("--screenshot")) {
      option.file = value;
      wanted = !value.isEmpty();
    } else if (flag == QLatin1String("--screenshot-size")) {
      const QStringList wh = value.split(QLatin1Char('x'));
      // "800x600" gives 800 by 600; "800x" reads its height as 0 and keeps the size set before.
      if (wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0) option.size = QSize(wh[0].toInt(), wh[1].toInt());
    } else if (flag == QLatin1String("--screenshot-delay")) {
      if (value.toInt() > 0) option.delayMs = value.toInt();
    }
  }
  if (!wanted) return std::nullopt;
  return option;
}

void ScreenshotOption::schedule(QWidget* window) const {
  window->resize(size);
  QPointer<QWidget> target(window);
  // The callback runs after schedule() has returned, so it holds a copy of the path and not this
  // option.
  const QString path = file;
  Clock::instance().singleShot(delayMs, window, [target, path] {
    if (!target) return;
    const bool saved = target->grab().save(path, "PNG");
    AppLogger::instance().i(QStringLiteral("screenshot %1: %2").arg(saved ? QStringLiteral("saved") : QStringLiteral("failed"), path));
    QCoreApplication::exit(saved ? 0 : 1);
  });
}

}  // namespace tavrune
