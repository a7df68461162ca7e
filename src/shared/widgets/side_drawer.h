#pragma once

#include "shared/widgets/overlay_panel.h"

namespace tavrune {

// A panel that slides in from the leading edge of a window (the right edge
// when the layout runs right to left) over a dimmed scrim; a tap on the
// scrim or Escape closes it.
class SideDrawer : public OverlayPanel {
  Q_OBJECT
 public:
  static SideDrawer* open(QWidget* context, QWidget* content, int width = 300);

 protected:
  QRect panelGeometry(const QRect& area, qreal shown) const override;

 private:
  SideDrawer(QWidget* window, QWidget* content, int width);
  int width_;
};

}  // namespace tavrune
