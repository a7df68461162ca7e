#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavrune {

// The two ways the application ends: the orderly quit from the tray (once
// per process) and the quick quit before an installer runs. Both stop the
// native hooks first and run the hook that start-up set.
class DesktopQuit {
 public:
  using AsyncHook = std::function<QCoro::Task<>()>;

  static constexpr qint64 kStopHooksLimitMs = 300;
  static constexpr qint64 kUpdateHookLimitMs = 250;

  // Set by start-up: mark a clean shutdown, then leave voice.
  static inline AsyncHook onBeforeExit;
  // Set by start-up: mark a clean shutdown.
  static inline AsyncHook onBeforeUpdateQuit;

  static bool quitting();

  // "stopHooks" within 300 ms, onBeforeExit, then `destroyWindow`, which ends
  // the application. A second call while one runs or after does nothing.
  static QCoro::Task<> teardownAndExit(std::function<void()> destroyWindow);

  // "stopHooks" within 300 ms, onBeforeUpdateQuit within 250 ms, then
  // `exitProcess(0)` at once; errors and time-outs are ignored.
  static QCoro::Task<> quitForUpdate(std::function<void(int)> exitProcess);

  // Ends the process now, without tearing the window down.
  static void exitNow(int code);

  static void resetForTesting();
};

// Waits for `task` for at most `limitMs` of Clock time; answers whether it
// ended in time (an error counts as ended). The task runs on regardless.
QCoro::Task<bool> awaitWithin(QCoro::Task<> task, qint64 limitMs);

}  // namespace tavrune
