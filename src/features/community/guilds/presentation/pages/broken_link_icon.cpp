/*
 * Paints a broken chain link with plain painter calls. All measures are fractions of the widget's
 * width, so the drawing scales with the size given at construction. At size 48 each half is about
 * 17 by 12 pixels.
 */
#include "features/community/guilds/presentation/pages/broken_link_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrune {

namespace {

const QColor kRedAccent(0xFF, 0x52, 0x52);

}  // namespace

BrokenLinkIcon::BrokenLinkIcon(int size, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("invite_broken_link_icon"));
  setFixedSize(size, size);
}

void BrokenLinkIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = width();
  const qreal stroke = s * 0.085;
  p.setPen(QPen(kRedAccent, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  // Each half is a rounded link tilted 45 degrees; the gap between them and
  // the small sparks across it say "broken".
  p.translate(s / 2, s / 2);
  // From here the x axis runs from lower left to upper right, with the origin at the centre, so
  // the two halves mirror each other around x = 0.
  p.rotate(-45);
  const qreal w = s * 0.36;
  const qreal h = s * 0.26;
  const qreal gap = s * 0.08;
  p.drawRoundedRect(QRectF(-gap - w, -h / 2, w, h), h / 2, h / 2);
  p.drawRoundedRect(QRectF(gap, -h / 2, w, h), h / 2, h / 2);
  // Undoes the tilt, so the spark angles below count from the upright axes.
  p.rotate(45);
  const qreal r1 = s * 0.10;
  const qreal r2 = s * 0.22;
  for (int i = -1; i <= 1; i += 2) {
    for (int angle : {-60, 0, 60}) {
      p.save();
      // Gives two fans of three rays, at -15, 45 and 105 degrees and at 165, 225 and 285; the
      // middle rays stand at right angles to the chain.
      p.rotate(angle + (i < 0 ? 45 : 225));
      p.drawLine(QPointF(r1, 0), QPointF(r2, 0));
      p.restore();
    }
  }
}

}  // namespace tavrune
