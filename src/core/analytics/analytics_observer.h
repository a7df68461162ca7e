#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace tavrune {

class Router;

// Turns page changes of a router into "screen_view" events: a page opened,
// the page a pop leaves, the page put in place of another. The last
// tracked name is shared by every observer of the process, so the root and
// the shell navigator do not both report one page.
class AnalyticsRouteObserver : public QObject {
  Q_OBJECT
 public:
  using LogFunction = std::function<void(const QString& name, const std::optional<QVariantMap>& params)>;

  AnalyticsRouteObserver(Router& router, LogFunction log, QObject* parent = nullptr);

  // What one route change reports: name and class are the route's pattern
  // ("/dm/:peer"); an empty name reports nothing.
  void routeShown(const QString& name, const QString& screenClass);

  static void resetForTesting();

 private:
  LogFunction log_;
};

}  // namespace tavrune
