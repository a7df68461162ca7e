#pragma once

#include "core/router/route_match.h"

#include <QList>
#include <QPointer>
#include <QStackedWidget>
#include <QVariant>

#include <utility>

namespace tavrune {

class PageRegistry;
class Router;

// The window's page stack, following the router: one page per entry of the
// router's stack, the top one shown. Entries that did not change keep their
// page; a page that fails to build shows the crash screen in its place.
class RouterView : public QStackedWidget {
  Q_OBJECT
 public:
  // What the pages of a view keep across a rebuild (KeptPageState), by the
  // stack entry they show.
  using KeptStates = QList<std::pair<RouteMatch, QVariant>>;

  // `kept`: what the pages of the view this one replaces kept; each page
  // built for the same entry of the stack gets its state back.
  RouterView(Router& router, const PageRegistry& registry, QWidget* parent = nullptr, KeptStates kept = {});

  // The page shown for the top of the stack.
  QWidget* currentPage() const { return currentWidget(); }
  const QList<RouteMatch>& matches() const { return matches_; }
  KeptStates keptStates() const;

 private:
  void sync();
  QWidget* build(const RouteMatch& match);
  // Whether the entry at `index` now shows `next` without a new frame.
  bool reuseFrame(int index, const RouteMatch& next);
  void restore(int index, QWidget* page);

  QPointer<Router> router_;
  const PageRegistry& registry_;
  QList<RouteMatch> matches_;
  QList<QPointer<QWidget>> pages_;
  // The page built last inside a signed-in frame: where the keyboard goes
  // when the frame shows it, not the frame's rail.
  QPointer<QWidget> pane_;
  KeptStates kept_;  // until the first pages are built
};

}  // namespace tavrune
