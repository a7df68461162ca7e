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
  // The frame built for one shell child showing the next one's pane in
  // place of its own: whether it can (`fits`, asked before the pane is
  // built), and handing it the pane (`adopt`).
  struct ShellReuse {
    std::function<bool(QWidget* frame, const RouteMatch& next)> fits;
    std::function<void(QWidget* frame, const RouteMatch& next, QWidget* childPane)> adopt;
  };

  static PageRegistry& instance();

  void registerPage(RouteId id, PageFactory factory);
  void registerShell(ShellFactory factory, ShellReuse reuse = {});

  bool has(RouteId id) const { return pages_.contains(static_cast<int>(id)); }
  bool hasShell() const { return static_cast<bool>(shell_); }
  // Null when nothing is registered for the route.
  QWidget* buildPage(const RouteMatch& match) const;
  QWidget* buildShell(const RouteMatch& match, QWidget* childPane) const;
  // Whether `frame`, shown for the shell child `shown`, can show the pane of
  // `next` (the same session's frame, and the frame's own say).
  bool shellFits(QWidget* frame, const RouteMatch& shown, const RouteMatch& next) const;
  void adoptPane(QWidget* frame, const RouteMatch& next, QWidget* childPane) const;

  // Routes of the table without a builder (a start-up check, a test).
  QList<RouteId> missing() const;

  void clear();

 private:
  QHash<int, PageFactory> pages_;  // by RouteId
  ShellFactory shell_;
  ShellReuse reuse_;
};

}  // namespace tavrune
