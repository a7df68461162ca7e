#pragma once

#include "core/router/route_match.h"

#include <QList>
#include <QPointer>
#include <QStackedWidget>

namespace tavrune {

class PageRegistry;
class Router;

// The window's page stack, following the router: one page per entry of the
// router's stack, the top one shown. Entries that did not change keep their
// page; a page that fails to build shows the crash screen in its place.
class RouterView : public QStackedWidget {
  Q_OBJECT
 public:
  RouterView(Router& router, const PageRegistry& registry, QWidget* parent = nullptr);

  // The page shown for the top of the stack.
  QWidget* currentPage() const { return currentWidget(); }
  const QList<RouteMatch>& matches() const { return matches_; }

 private:
  void sync();
  QWidget* build(const RouteMatch& match);

  QPointer<Router> router_;
  const PageRegistry& registry_;
  QList<RouteMatch> matches_;
  QList<QPointer<QWidget>> pages_;
};

}  // namespace tavrune
