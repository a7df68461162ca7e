#include "core/analytics/analytics_observer.h"

#include "core/router/route_id.h"
#include "core/router/router.h"

namespace tavrune {

namespace {

QString& lastTrackedScreen() {
  static QString last;
  return last;
}

}  // namespace

AnalyticsRouteObserver::AnalyticsRouteObserver(Router& router, LogFunction log, QObject* parent)
    : QObject(parent), log_(std::move(log)) {
  // Each step reports the route it was handed: the page opened, the page
  // left (a pop), the page put in place.
  const auto report = [this](const RouteMatch& route) {
    if (route.isRedirect()) return;
    // The route's pattern, never the filled-in path: that would carry user
    // names, invite and meeting codes to the analytics service.
    const QString pattern = routeIdName(route.id);
    routeShown(pattern, pattern);
  };
  connect(&router, &Router::pushed, this, report);
  connect(&router, &Router::popped, this, report);
  connect(&router, &Router::replaced, this, report);
}

void AnalyticsRouteObserver::routeShown(const QString& name, const QString& screenClass) {
  if (name.isEmpty() || name == lastTrackedScreen()) return;
  lastTrackedScreen() = name;
  QVariantMap params{{QStringLiteral("screen_name"), name}};
  if (!screenClass.isEmpty()) params.insert(QStringLiteral("screen_class"), screenClass);
  if (log_) log_(QStringLiteral("screen_view"), params);
}

void AnalyticsRouteObserver::resetForTesting() { lastTrackedScreen().clear(); }

}  // namespace tavrune
