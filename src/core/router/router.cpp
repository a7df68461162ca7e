/*
 * Keeps a stack of resolved matches and tells listeners how it changes. go, push and refresh send
 * the location through the resolver until no redirect is left, change the stack, then emit the
 * specific signal followed by changed(). The stack never becomes empty, which current() relies on:
 * the constructor puts in the first match and pop stops at one.
 */
#include "core/router/router.h"

#include "core/logging/app_logger.h"
#include "core/router/route_resolver.h"
#include "core/session/session_notifier.h"

namespace tavrune {

Router::Router(SessionNotifier& session, QObject* parent) : Router(session, &resolve, parent) {}

Router::Router(SessionNotifier& session, Resolver resolver, QObject* parent)
    : QObject(parent), resolver_(std::move(resolver)), session_(&session) {
  stack_.append(resolveWithRedirects(QStringLiteral("/")));
  connect(&session, &SessionNotifier::changed, this, &Router::refresh);
}

RouteMatch Router::resolveWithRedirects(const QString& location) const {
  // One snapshot serves all steps. If the session object is gone, the default state applies, which
  // counts as loading.
  const SessionState state = session_ ? SessionState::of(*session_) : SessionState{};
  RouteMatch match = resolver_(location, state);
  // The first call is not counted, so the resolver runs at most six times.
  for (int i = 0; match.isRedirect() && i < kRedirectLimit; ++i) match = resolver_(*match.redirectTo, state);
  if (match.isRedirect()) {
    // Past the limit the rules are not consulted again, so the fallback does
    // the one check that matters: only a signed-in user gets the home shell.
    AppLogger::instance().w(QStringLiteral("Router: too many redirects from ") + location);
    const QString fallback = state.signedIn() ? QStringLiteral("/") : QStringLiteral("/login");
    match = matchLocation(fallback, state);
  }
  return match;
}

void Router::go(const QString& location) {
  const RouteMatch match = resolveWithRedirects(location);
  if (stack_.size() == 1 && stack_.first() == match) return;
  stack_ = {match};
  Q_EMIT replaced(match);
  Q_EMIT changed();
}

void Router::push(const QString& location) {
  stack_.append(resolveWithRedirects(location));
  Q_EMIT pushed(stack_.last());
  Q_EMIT changed();
}

// The search runs from the top, so of equal locations the nearest one is shown; being there
// already emits nothing.
void Router::bringToFront(const QString& location) {
  for (qsizetype i = stack_.size() - 1; i >= 0; --i) {
    if (stack_.at(i).location != location) continue;
    if (i == stack_.size() - 1) return;
    // Each page above leaves in turn, the top one first.
    while (stack_.size() > i + 1) {
      const RouteMatch left = stack_.takeLast();
      Q_EMIT popped(left);
    }
    Q_EMIT changed();
    return;
  }
  push(location);
}

void Router::pop() {
  if (!canPop()) return;
  const RouteMatch left = stack_.takeLast();
  Q_EMIT popped(left);
  Q_EMIT changed();
}

void Router::refresh() {
  const QString here = location();
  const RouteMatch match = resolveWithRedirects(here);
  // A redirect elsewhere drops the whole stack; a changed match at the same location swaps only
  // the top page.
  if (match.location != here) {
    stack_ = {match};
  } else if (match == current()) {
    return;
  } else {
    stack_.last() = match;
  }
  Q_EMIT replaced(match);
  Q_EMIT changed();
}

Router& appRouter() {
  // Never deleted, so it outlives the statics destroyed at exit.
  static auto* router = new Router(session());
  return *router;
}

}  // namespace tavrune
