#pragma once

#include <functional>

namespace tavrune {

// Asks `quit` on the event loop when the system asks the process to end
// (SIGTERM, SIGINT, SIGHUP): a session's end or a service manager's stop
// ends the client as its own Quit does, marked clean, instead of killing
// it where it stands. A later call replaces `quit`.
void quitOnTerminateSignal(std::function<void()> quit);

}  // namespace tavrune
