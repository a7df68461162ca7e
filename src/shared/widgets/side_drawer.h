#pragma once

#include "shared/widgets/overlay_panel.h"

namespace tavrune {

// A panel that slides in from the leading edge of a window (the right edge
// when the layout runs right to left), or from the trailing edge, over a
// dimmed scrim; a tap on the scrim or Escape closes it.
class SideDrawer : public OverlayPanel {
  Q_OBJECT
 public:
  enum class Edge { Start, End };

  static SideDrawer* open(QWidget* context, QWidget* content, int width = 300, Edge edge = Edge::Start);

 protected:
  QRect panelGeometry(const QRect& area, qreal shown) const override;

 private:
  SideDrawer(QWidget* window, QWidget* content, int width, Edge edge);
  int width_;
  Edge edge_;
};

}  // namespace tavrune
