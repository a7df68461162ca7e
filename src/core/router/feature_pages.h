#pragma once

#include "core/router/page_registry.h"
#include "core/router/route_id.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tavrune {

class Router;
class SessionNotifier;

// A page's requests to the router; each does nothing once the router is gone.
// `backOn` pops when there is a page below, else goes home (a location opened
// directly has nothing under it).
std::function<void()> backOn(Router& router);
std::function<void(const QString&)> pushOn(Router& router);
std::function<void(const QString&)> goOn(Router& router);
std::function<void(const QString&)> frontOn(Router& router);

// The signed-in session as a page reads it when it is built, not when its
// factory was registered; empty once the session is gone.
class SessionValues {
 public:
  explicit SessionValues(SessionNotifier& session);

  bool alive() const { return !session_.isNull(); }
  QString username() const;
  QString token() const;
  // The token as the session holds it: unset when nobody is signed in.
  std::optional<QString> optionalToken() const;

 private:
  QPointer<SessionNotifier> session_;
};

// What a feature gets to register its routes' pages with. Each feature with
// pages has features/<area>/<f>/<f>_pages.cpp defining
//   void register<F>Pages(const FeaturePages& pages);
// the build finds every such file and the app frame calls them all, so a new
// page or a new feature's pages touch only that feature's folder.
class FeaturePages {
 public:
  // The app's titled stand-in (with a back button) for a route's page.
  using StandIn = std::function<QWidget*(RouteId)>;
  // Whether a location's page is built (not a stand-in), asked when a page
  // is built; unset reads as built.
  using PageBuilt = std::function<bool(const QString& location)>;

  FeaturePages(PageRegistry& registry, Router& router, SessionNotifier& session, StandIn standIn,
               PageBuilt pageBuilt = {});

  // Registers the route's page unless one is there already (a test's own
  // page stays).
  void add(RouteId id, PageRegistry::PageFactory factory) const;

  std::function<void()> back() const { return backOn(router_); }
  std::function<void(const QString&)> push() const { return pushOn(router_); }
  std::function<void(const QString&)> go() const { return goOn(router_); }
  std::function<void(const QString&)> front() const { return frontOn(router_); }
  SessionValues session() const { return SessionValues(session_); }
  // For a page whose services are missing: a frame started without the app
  // container (as in some tests) shows the route's stand-in.
  const StandIn& standIn() const { return standIn_; }
  // A page offers a way to another page only while that one is built.
  PageBuilt pageBuilt() const { return pageBuilt_; }

 private:
  PageRegistry& registry_;
  Router& router_;
  SessionNotifier& session_;
  StandIn standIn_;
  PageBuilt pageBuilt_;
};

}  // namespace tavrune
