#include "app/router_view.h"

#include "app/error_hooks.h"
#include "app/way_back.h"
#include "core/router/kept_page_state.h"
#include "core/router/page_registry.h"
#include "core/router/router.h"
#include "shared/a11y/focus_flow.h"

#include <stdexcept>

namespace tavrune {

RouterView::RouterView(Router& router, const PageRegistry& registry, QWidget* parent, KeptStates kept)
    : QStackedWidget(parent), router_(&router), registry_(registry), kept_(std::move(kept)) {
  setObjectName(QStringLiteral("router_view"));
  connect(&router, &Router::changed, this, &RouterView::sync);
  new WayBack(*this, router);
  sync();
  kept_.clear();
}

RouterView::KeptStates RouterView::keptStates() const {
  KeptStates states;
  for (int i = 0; i < pages_.size() && i < matches_.size(); ++i) {
    const auto* page = dynamic_cast<const KeptPageState*>(pages_[i].data());
    states.append({matches_[i], page ? page->keptState() : QVariant()});
  }
  return states;
}

void RouterView::restore(int index, QWidget* page) {
  if (index >= kept_.size() || !(kept_[index].first == matches_.value(index)) || !kept_[index].second.isValid()) return;
  if (auto* keeper = dynamic_cast<KeptPageState*>(page)) keeper->restoreKeptState(kept_[index].second);
}

QWidget* RouterView::build(const RouteMatch& match) {
  return buildGuarded(
      [this, &match]() -> QWidget* {
        QWidget* page = registry_.buildPage(match);
        if (!page) throw std::logic_error(("no page for route " + routeIdName(match.id)).toStdString());
        pane_ = page;
        if (!match.inShell) return page;
        QWidget* frame = buildGuarded([&] { return registry_.buildShell(match, page); });
        if (!frame) throw std::logic_error("no signed-in frame registered");
        return frame;
      },
      this);
}

bool RouterView::reuseFrame(int index, const RouteMatch& next) {
  if (!registry_.shellFits(pages_[index], matches_[index], next)) return false;
  bool built = false;
  QWidget* page = buildGuarded(
      [this, &next, &built]() -> QWidget* {
        QWidget* p = registry_.buildPage(next);
        if (!p) throw std::logic_error(("no page for route " + routeIdName(next.id)).toStdString());
        built = true;
        pane_ = p;
        return p;
      },
      nullptr);
  QWidget* frame = pages_[index];
  matches_[index] = next;
  if (built) {
    registry_.adoptPane(frame, next, page);
    return true;
  }
  // A page that failed shows the crash screen in the frame's place, as a
  // fresh build would.
  removeWidget(frame);
  frame->deleteLater();
  insertWidget(index, page);
  pages_[index] = page;
  return true;
}

void RouterView::sync() {
  if (!router_) return;
  const QList<RouteMatch>& stack = router_->stack();
  int keep = 0;
  while (keep < stack.size() && keep < matches_.size() && matches_[keep] == stack[keep] && pages_[keep]) ++keep;
  // Another child of the frame shown (a channel of the same guild): the
  // frame takes the new pane and stays, with its lists where they were.
  if (keep < stack.size() && keep < matches_.size() && pages_[keep] && reuseFrame(keep, stack[keep])) ++keep;
  for (int i = static_cast<int>(pages_.size()) - 1; i >= keep; --i) {
    if (QWidget* page = pages_[i]) {
      removeWidget(page);
      page->deleteLater();
    }
  }
  matches_ = stack.mid(0, keep);
  pages_ = pages_.mid(0, keep);
  for (int i = keep; i < stack.size(); ++i) {
    QWidget* page = build(stack[i]);
    addWidget(page);
    matches_.append(stack[i]);
    pages_.append(page);
    restore(i, page);
  }
  if (pages_.isEmpty()) return;
  setCurrentWidget(pages_.last());
  QWidget* shown = pages_.last();
  // A frame that shows the page built last hands the keyboard to that page.
  QWidget* focusPage = pane_ && shown->isAncestorOf(pane_) ? pane_.data() : shown;
  if (FocusFlow* flow = FocusFlow::installed()) flow->pageShown(focusPage, this);
}

}  // namespace tavrune
