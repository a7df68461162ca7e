#pragma once

#include <QString>

#include <functional>

namespace tavrune {

class HomePage;
class Router;
class SessionNotifier;

// Connects the signed-in frame's requests to their targets: routes (with the
// reload a page asks for once it is closed), the profile card, the account
// switch and the first-run latency dialog.
void wireHomeFrame(HomePage& frame, Router& router, SessionNotifier& session);

// Pushes `location` and runs `onReturn` once the stack is back below it
// (the page was closed, or the stack replaced).
void pushThen(Router& router, const QString& location, std::function<void()> onReturn);

}  // namespace tavrune
