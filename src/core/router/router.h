#pragma once

#include "core/router/route_match.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace tavrune {

class SessionNotifier;
struct SessionState;

// The client's one router: a stack of resolved locations. Every navigation
// runs the redirect (up to five in a row), and so does every change of the
// session it follows. It starts at "/" and the redirect moves it on.
class Router : public QObject {
  Q_OBJECT
 public:
  static constexpr int kRedirectLimit = 5;

  // One redirect step and the match of a location (resolve() of the route
  // rules; tests give rules of their own).
  using Resolver = std::function<RouteMatch(const QString& location, const SessionState& state)>;

  explicit Router(SessionNotifier& session, QObject* parent = nullptr);
  Router(SessionNotifier& session, Resolver resolver, QObject* parent = nullptr);

  const RouteMatch& current() const { return stack_.last(); }
  QString location() const { return current().location; }
  const QList<RouteMatch>& stack() const { return stack_; }

  // Replaces the whole stack with the location.
  void go(const QString& location);
  // Opens the location above the current one.
  void push(const QString& location);
  // Back to the location where it is on the stack, else opened on top: one
  // page of it at a time.
  void bringToFront(const QString& location);
  bool canPop() const { return stack_.size() > 1; }
  void pop();
  // Runs the redirect again for the current location.
  void refresh();

 Q_SIGNALS:
  // One page opened above the others (`route`), one page left the top of the
  // stack (`route` is the page left, not the one shown again), or the top
  // page was put in place of what stood there (`route` is the new one).
  // Each comes before the changed() of the same step.
  void pushed(const tavrune::RouteMatch& route);
  void popped(const tavrune::RouteMatch& route);
  void replaced(const tavrune::RouteMatch& route);
  // The current match (or the stack) changed.
  void changed();

 private:
  RouteMatch resolveWithRedirects(const QString& location) const;

  Resolver resolver_;
  QPointer<SessionNotifier> session_;
  QList<RouteMatch> stack_;
};

// The process router over session(), created on first use.
Router& appRouter();

}  // namespace tavrune
