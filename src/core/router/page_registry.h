#pragma once

#include "core/router/route_id.h"
#include "core/router/route_match.h"

#include <QHash>
#include <QList>

#include <functional>

class QWidget;

namespace tavrune {

// Where the UI layer registers a page builder per route. Core only names the
// widget type, so it stays free of the widgets module.
class PageRegistry {
 public:
  using PageFactory = std::function<QWidget*(const RouteMatch&)>;
  // The signed-in frame around a shell child's pane.
  using ShellFactory = std::function<QWidget*(const RouteMatch&, QWidget* childPane)>;

  static PageRegistry& instance();

  void registerPage(RouteId id, PageFactory factory);
  void registerShell(ShellFactory factory);

  bool has(RouteId id) const { return pages_.contains(static_cast<int>(id)); }
  bool hasShell() const { return static_cast<bool>(shell_); }
  // Null when nothing is registered for the route.
  QWidget* buildPage(const RouteMatch& match) const;
  QWidget* buildShell(const RouteMatch& match, QWidget* childPane) const;

  // Routes of the table without a builder (a start-up check, a test).
  QList<RouteId> missing() const;

  void clear();

 private:
  QHash<int, PageFactory> pages_;  // by RouteId
  ShellFactory shell_;
};

}  // namespace tavrune
