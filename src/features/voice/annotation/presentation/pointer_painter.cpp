/*
 * Paints a board's click rings and labelled pointers, turning their shared units into pixels of
 * the given surface. Rings come first, so the pointers lie over them. A ring's age sets both its
 * radius and its opacity, and its picture is taken from a store of drawn pictures. The caller's
 * painter state is saved and restored.
 */
#include "features/voice/annotation/presentation/pointer_painter.h"

#include "features/voice/annotation/domain/surface_units.h"
#include "shared/drawing/drawn_once.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tavrune {

// Growth is linear: at half its life a ring is 8 + 20 = 28 px. The age is not clamped here;
// paintPointers() skips rings past their life.
double ringRadius(qint64 ageMs) {
  return kRingStartRadius + kRingGrowth * double(ageMs) / double(PointerBoard::kRingLifeMs);
}

// Colours repeat after four, so index 5 gets the second one. The index must not be negative.
QColor pointerColour(int index) {
  static const QColor colours[] = {QColor(0x58, 0x65, 0xF2), QColor(0xF0, 0xB2, 0x32), QColor(0x3B, 0xA5, 0x5D),
                                   QColor(0xE0, 0x3E, 0x3E)};
  return colours[index % 4];
}

namespace {

// A ring of whole-pixel radius `radius`, drawn once: fifty rings a frame
// are copied rather than each rasterised again.
QPixmap ringPicture(int radius, qreal ratio) {
  static DrawnOnce rings(128);
  // The 3-pixel pen reaches 1.5 px outside the radius, and the rest of the 6 leaves room for the
  // soft edge: radius 28 gives a side of 62.
  const int side = 2 * radius + 6;
  return rings.picture(QStringLiteral("click-ring"), QSize(side, side) * ratio, ratio, [radius, side](QPainter& q) {
    q.setPen(QPen(QColor(0xF0, 0xB2, 0x32), 3));
    q.setBrush(Qt::NoBrush);
    q.drawEllipse(QPointF(side / 2.0, side / 2.0), radius, radius);
  });
}

}  // namespace

void paintPointers(QPainter& p, const PointerBoard& board, QSize surface, qint64 nowMs) {
  const qreal ratio = paintRatio(p);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  for (const PointerBoard::Ring& r : board.rings()) {
    const double t = double(nowMs - r.createdMs) / double(PointerBoard::kRingLifeMs);
    if (t >= 1) continue;
    // Opacity falls from 0.9 to 0, with 0.45 at half life. The clamp also covers a ring stamped
    // later than nowMs, where t is negative.
    p.setOpacity(std::clamp(0.9 * (1 - t), 0.0, 1.0));
    const double radius = ringRadius(nowMs - r.createdMs);
    const QPixmap ring = ringPicture(int(std::lround(radius)), ratio);
    const QPointF centre = toLocal(r.at, surface);
    // The picture's width is in device pixels, so it is divided by the ratio before centring.
    const double half = ring.width() / ratio / 2;
    p.drawPixmap(centre - QPointF(half, half), ring);
  }
  // The last ring's fading would otherwise carry over to the pointers.
  p.setOpacity(1);
  QFont f = p.font();
  f.setPixelSize(12);
  f.setBold(true);
  p.setFont(f);
  const QFontMetrics fm(f);
  for (int j = 0; j < board.pointers().size(); ++j) {
    const PointerBoard::Pointer& ptr = board.pointers()[j];
    const QColor colour = pointerColour(j);
    const QPointF at = toLocal(ptr.at, surface);
    // A dot of radius 9 with a 2-pixel white outline on its edge.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(at, 10, 10);
    p.setBrush(colour);
    p.drawEllipse(at, 8, 8);
    const QRectF chip(at.x() + 14, at.y() - 8, fm.horizontalAdvance(ptr.label) + 12, fm.height() + 6);
    QColor back = colour;
    back.setAlphaF(0.9);
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(chip, 6, 6);
    p.setPen(Qt::white);
    p.drawText(chip.adjusted(6, 3, 0, 0), Qt::AlignLeft | Qt::AlignTop, ptr.label);
  }
  p.restore();
}

}  // namespace tavrune
