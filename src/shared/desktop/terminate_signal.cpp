/*
 * Carries a stop signal out of the signal handler and onto the event loop through a socket pair.
 * The handler writes a byte to g_pipe[0]; a notifier on g_pipe[1] reads it and calls the stored
 * hook.
 */
#include "shared/desktop/terminate_signal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace tavrune {

namespace {

int g_pipe[2] = {-1, -1};

std::function<void()>& quitHook() {
  static std::function<void()> hook;
  return hook;
}

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only a write is safe inside the handler; the loop reads it. A second
// request while the quit runs ends the process at once.
void onSignal(int signal) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
  std::signal(signal, SIG_DFL);
}

void handleStopSignals(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kStopSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace

void quitOnTerminateSignal(std::function<void()> quit) {
  quitHook() = std::move(quit);
  // An empty function gives the signals back their default action.
  if (!quitHook()) {
    handleStopSignals(SIG_DFL);
    return;
  }
  // Later calls reuse the pair. If it can't be made, the handlers are not installed.
  if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0) return;
  static bool listening = false;
  if (!listening) {
    listening = true;
    auto* notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
      char byte = 0;
      [[maybe_unused]] const ssize_t read = ::read(g_pipe[1], &byte, 1);
      if (quitHook()) quitHook()();
    });
  }
  // Installed last, so that onSignal has an open socket to write to.
  handleStopSignals(onSignal);
}

}  // namespace tavrune
