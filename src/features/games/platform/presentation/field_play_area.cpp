#include "features/games/platform/presentation/field_play_area.h"

#include "features/games/platform/presentation/field_game_page.h"
#include "shared/responsive/responsive_context.h"

#include <QWidget>

namespace tavrune {

bool fieldSurfaceIsShort(const QWidget* inside) {
  for (const QWidget* w = inside; w; w = w->parentWidget()) {
    if (qobject_cast<const FieldGamePage*>(w) && w->height() > 0) return ResponsiveContext(w->size()).isShortViewport();
    if (w->isWindow()) break;
  }
  return ResponsiveContext(inside).isShortViewport();
}

QRect fieldPlayArea(QSize view, const QMargins& keptClear) {
  const QRect area = QRect(QPoint(0, 0), view).marginsRemoved(keptClear);
  // A view smaller than its bands still draws its world somewhere.
  return area.isValid() ? area : QRect(QPoint(0, 0), view);
}

}  // namespace tavrune
