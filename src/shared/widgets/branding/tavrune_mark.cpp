/*
 * Draws the mark from fractions of the box's shorter side, so one routine serves every size; the
 * widget only fixes a square and passes its own size on.
 */
#include "shared/widgets/branding/tavrune_mark.h"

#include "shared/theme/brand.h"

#include <QPainter>

#include <algorithm>

namespace tavrune {

void paintTavruneMark(QPainter& painter, const QSizeF& size, const QColor& accent) {
  const QColor ring = accent.isValid() ? accent : kBrand();
  const qreal s = std::min(size.width(), size.height());
  const QPointF c(size.width() / 2, size.height() / 2);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);

  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  // Wider than the ring drawn over it: the ring's stroke spans 0.371 to 0.429 of s, so a white rim
  // remains outside it.
  painter.drawEllipse(c, 0.47 * s, 0.47 * s);

  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(ring, 0.058 * s));
  painter.drawEllipse(c, 0.40 * s, 0.40 * s);

  QPen bar(ring, 0.05 * s, Qt::SolidLine, Qt::RoundCap);
  painter.setPen(bar);
  for (const qreal dx : {-0.135 * s, 0.135 * s}) {
    painter.drawLine(QPointF(c.x() + dx, c.y() - 0.075 * s), QPointF(c.x() + dx, c.y() + 0.075 * s));
  }
  bar.setColor(QColor::fromRgba(brand::kGold));
  painter.setPen(bar);
  // The gold bar is 0.27 s long against 0.15 s for the side bars; its round caps add 0.025 s at
  // each end.
  painter.drawLine(QPointF(c.x(), c.y() - 0.135 * s), QPointF(c.x(), c.y() + 0.135 * s));
  painter.restore();
}

TavruneMarkView::TavruneMarkView(int side, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tavruneMark"));
  setFixedSize(side, side);
}

void TavruneMarkView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintTavruneMark(painter, size());
}

}  // namespace tavrune
