/*
 * Keeps one builder per route and one for the shell, and runs them for a resolved match. For a
 * shell child, shellFits has to be asked first; the pane then goes to the existing frame through
 * adoptPane or into a new one from buildShell.
 */
#include "core/router/page_registry.h"

#include "core/router/route_table.h"

namespace tavrune {

PageRegistry& PageRegistry::instance() {
  static PageRegistry registry;
  return registry;
}

void PageRegistry::registerPage(RouteId id, PageFactory factory) { pages_.insert(static_cast<int>(id), std::move(factory)); }

void PageRegistry::registerShell(ShellFactory factory, ShellReuse reuse) {
  shell_ = std::move(factory);
  reuse_ = std::move(reuse);
}

QWidget* PageRegistry::buildPage(const RouteMatch& match) const {
  // A redirect still carries the default id Home, so without this test it would build the home
  // page.
  if (match.isRedirect()) return nullptr;
  const auto it = pages_.constFind(static_cast<int>(match.id));
  // An empty factory gives null here, although has() counts it as registered.
  if (it == pages_.cend() || !*it) return nullptr;
  return (*it)(match);
}

QWidget* PageRegistry::buildShell(const RouteMatch& match, QWidget* childPane) const {
  if (!shell_ || !match.inShell) return nullptr;
  return shell_(match, childPane);
}

bool PageRegistry::shellFits(QWidget* frame, const RouteMatch& shown, const RouteMatch& next) const {
  // A session key of "ada:t1" against "ada:t2" already rules the frame out, before its own
  // callback is asked.
  if (!reuse_.fits || !reuse_.adopt || !frame || !shown.inShell || !next.inShell || shown.shellKey != next.shellKey) {
    return false;
  }
  return reuse_.fits(frame, next);
}

void PageRegistry::adoptPane(QWidget* frame, const RouteMatch& next, QWidget* childPane) const {
  if (reuse_.adopt) reuse_.adopt(frame, next, childPane);
}

QList<RouteId> PageRegistry::missing() const {
  QList<RouteId> ids;
  for (const RouteDef& def : routeTable()) {
    if (!has(def.id)) ids.append(def.id);
  }
  return ids;
}

void PageRegistry::clear() {
  pages_.clear();
  shell_ = nullptr;
  reuse_ = {};
}

}  // namespace tavrune
