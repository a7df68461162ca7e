#pragma once

#include <QString>

namespace tavrune {

class PageRegistry;
class Router;
class SessionNotifier;

// Registers a page for every route that no feature has registered yet:
// the splash screen, the legal page, and plain placeholders (with the
// route's title) for the pages later subsystems build, and the signed-in
// frame over `session`.
void registerAppPages(PageRegistry& registry, Router& router, SessionNotifier& session);

// The text key of the title a route's placeholder shows.
QString placeholderTitleKey(int routeId);

}  // namespace tavrune
