/*
 * Strokes one rounded path twice, a wide translucent white pen below a narrower accent pen, so a
 * light rim shows along the accent.
 */
#include "features/chat/messages/presentation/views/row_focus_mark.h"

#include "features/chat/messages/presentation/views/message_row_layout.h"

#include <QPainter>

namespace tavrune {

void paintKeyboardRowMark(QPainter& painter, const QRect& row, const RowStyle& style) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  // The 3 wide pen reaches 1.5 past the path, so these insets keep it inside the row.
  const QRectF ring = QRectF(row).adjusted(3, 2, -3, -2);
  painter.setPen(QPen(QColor(255, 255, 255, 200), 3));
  painter.drawRoundedRect(ring, 6, 6);
  painter.setPen(QPen(style.accent, 2));
  painter.drawRoundedRect(ring, 6, 6);
  painter.restore();
}

}  // namespace tavrune
