#pragma once

#include "shared/widgets/overlay_panel.h"

#include <qcoro/qcorotask.h>

namespace tavrune {

// A panel that slides up from the bottom edge of a window over a dimmed
// scrim; a tap on the scrim or Escape closes it. The sheet takes ownership
// of its content and is at most 640 px wide, centred.
class BottomSheet : public OverlayPanel {
  Q_OBJECT
 public:
  // Opens a sheet over `context`'s window (null context: none).
  static BottomSheet* open(QWidget* context, QWidget* content);

 protected:
  QRect panelGeometry(const QRect& area, qreal shown) const override;

 private:
  BottomSheet(QWidget* window, QWidget* content);
};

// Opens a sheet and completes when it has closed, by any means. `opened`, when
// given, holds the sheet while it is up, so a choice inside can dismiss it.
QCoro::Task<> showBottomSheet(QWidget* context, QWidget* content, QPointer<BottomSheet>* opened = nullptr);

}  // namespace tavrune
