/*
 * Ends the application in steps that must not hold it up: stop the native hooks, run the start-up
 * hook, then call the function passed in. A limited wait is a Race between the task and a Clock
 * timer, settled by whichever calls decide first. Both quits set g_quitting but only
 * teardownAndExit gives way to it, so an update quit goes ahead even during an orderly one.
 */
#include "shared/desktop/desktop_quit.h"

#include "core/error/ignore_errors.h"
#include "core/platform/native_channel_ptt.h"
#include "core/time/clock.h"

#include <QObject>

#include <qcoro/qcorosignal.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tavrune {

namespace {

bool g_quitting = false;

class Race : public QObject {
  Q_OBJECT
 public:
  bool decided = false;
  bool inTime = false;
  void decide(bool finished) {
    if (decided) return;
    decided = true;
    inTime = finished;
    Q_EMIT done();
  }
 Q_SIGNALS:
  void done();
};

// Taking the hook by value keeps the callable and its captures alive in the coroutine frame until
// its task ends.
QCoro::Task<> runHook(DesktopQuit::AsyncHook hook) {
  if (!hook) co_return;
  QCoro::Task<> run = hook();
  co_await ignoreErrors(std::move(run));
}

}  // namespace

QCoro::Task<bool> awaitWithin(QCoro::Task<> task, qint64 limitMs) {
  auto race = std::make_shared<Race>();
  [](QCoro::Task<> t, std::shared_ptr<Race> r) -> QCoro::Task<> {
    co_await ignoreErrors(std::move(t));
    r->decide(true);
  }(std::move(task), race);
  if (!race->decided) Clock::instance().singleShot(limitMs, race.get(), [r = race.get()] { r->decide(false); });
  // A task that ended without suspending has already emitted done, and waiting for the signal now
  // would never return.
  if (!race->decided) co_await qCoro(race.get(), &Race::done);
  co_return std::as_const(race->inTime);
}

bool DesktopQuit::quitting() { return g_quitting; }

QCoro::Task<> DesktopQuit::teardownAndExit(std::function<void()> destroyWindow) {
  if (g_quitting) co_return;
  g_quitting = true;
  // A host that never answers must not keep the user from quitting.
  co_await awaitWithin(nativeStopHooks(), kStopHooksLimitMs);
  co_await runHook(onBeforeExit);
  if (destroyWindow) destroyWindow();
}

QCoro::Task<> DesktopQuit::quitForUpdate(std::function<void(int)> exitProcess) {
  g_quitting = true;
  co_await awaitWithin(nativeStopHooks(), kStopHooksLimitMs);
  if (onBeforeUpdateQuit) co_await awaitWithin(runHook(onBeforeUpdateQuit), kUpdateHookLimitMs);
  if (exitProcess) exitProcess(0);
}

void DesktopQuit::exitNow(int code) {
  // quick_exit does not flush the C streams, so buffered output would be lost without this.
  std::fflush(nullptr);
  std::quick_exit(code);
}

void DesktopQuit::resetForTesting() {
  g_quitting = false;
  onBeforeExit = nullptr;
  onBeforeUpdateQuit = nullptr;
}

}  // namespace tavrune

#include "desktop_quit.moc"
#include <utility>
