/*
 * Computes where an overlay panel lies while it slides in from either side of a window, and opens
 * such a panel for a context widget.
 */
#include "shared/widgets/side_drawer.h"

#include <algorithm>

namespace tavrune {

SideDrawer::SideDrawer(QWidget* window, QWidget* content, int width, Edge edge)
    : OverlayPanel(window, content, edge == Edge::Start ? "sideDrawer" : "endDrawer"), width_(width), edge_(edge) {}

SideDrawer* SideDrawer::open(QWidget* context, QWidget* content, int width, Edge edge) {
  // Ownership of `content` passes in even on failure, so it must not be used after a null result.
  if (!context || !context->window()) {
    delete content;
    return nullptr;
  }
  auto* drawer = new SideDrawer(context->window(), content, width, edge);
  drawer->followContext(context);
  drawer->start();
  return drawer;
}

QRect SideDrawer::panelGeometry(const QRect& area, qreal shown) const {
  // Keeps at least 56 px of the area uncovered: 300 becomes 264 in an area 320 px wide.
  const int width = std::min(width_, area.width() - 56);
  const int visible = qRound(width * shown);
  // True for Start in a right-to-left layout and for End in a left-to-right one.
  const bool fromRight = (layoutDirection() == Qt::RightToLeft) == (edge_ == Edge::Start);
  // Half shown, a 300 px panel in an area from 0 to 799 starts at 650 from the right, or at -150
  // from the left.
  const int left = fromRight ? area.right() + 1 - visible : area.left() - width + visible;
  return QRect(left, area.top(), width, area.height());
}

}  // namespace tavrune
