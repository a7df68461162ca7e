/*
 * Paints the still furnishings of the caravan world, from urns, rugs and crates to a wagon and a
 * market stall, as plain functions that keep no state. Each builds its picture from back to front,
 * usually shadow, body, then trim, so the order of calls within it decides what covers what.
 * Larger props reuse smaller ones: the wagon calls the wheel, the stack of crates calls the crate
 * and the sack. Props that turn or clip restore the painter afterwards; the others leave their
 * last pen and brush set. Most stand where the caller says, but the last four have fixed world
 * positions.
 */
#include "features/games/caravan/presentation/world/caravan_props.h"

#include "features/games/caravan/presentation/world/caravan_draw_kit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace tavrune::cvprops {

namespace {

// The gradient lives in the painter's coordinates, so for a prop drawn turned it turns along with
// the body.
QLinearGradient propVertical(const QRectF& r, QRgb top, QRgb bottom) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor::fromRgba(top));
  g.setColorAt(1, QColor::fromRgba(bottom));
  return g;
}

// Takes finished colours rather than raw values because the rug derives its darker end from the
// colour it is given.
QLinearGradient propCorner(const QRectF& r, const QColor& a, const QColor& b) {
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, a);
  g.setColorAt(1, b);
  return g;
}

// A ball-lit disc: light towards the upper left.
QRadialGradient propBall(const QPointF& c, double r, QRgb light, QRgb dark) {
  // The bright point lies half a radius from the centre. For a radius of 16 that is 8, and the
  // gradient spans 20.8; the lower right rim is 24 away, so it has already settled to the dark
  // colour.
  QRadialGradient g(c + QPointF(-0.3 * r, -0.4 * r), 1.3 * r);
  g.setColorAt(0, QColor::fromRgba(light));
  g.setColorAt(1, QColor::fromRgba(dark));
  return g;
}

// `w` and `h` are full sizes, whereas the ring below takes a radius. The pen is left off
// afterwards, so a caller wanting an outline has to set one.
void propOval(QPainter& p, const QPointF& c, double w, double h, const QBrush& b) {
  p.setPen(Qt::NoPen);
  p.setBrush(b);
  p.drawEllipse(cvCentred(c, w, h));
}

// The stroke straddles the radius: 16 with a width of 5 covers 13.5 to 18.5. The brush is left
// empty, so a later fill must set its own.
void propRing(QPainter& p, const QPointF& c, double r, double w, QRgb colour) {
  p.setPen(cvStroke(QColor::fromRgba(colour), w));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, r, r);
}

void propLine(QPainter& p, const QPointF& a, const QPointF& b, double w, QRgb colour,
              Qt::PenCapStyle cap = Qt::FlatCap) {
  p.setPen(cvStroke(QColor::fromRgba(colour), w, cap));
  p.drawLine(a, b);
}

}  // namespace

void urn(QPainter& p, const QPointF& c) {
  propOval(p, c + QPointF(0, 12), 26, 10, QColor::fromRgba(0x38000000));
  const QRectF body = cvCentred(c, 26, 30);
  propOval(p, c, 26, 30, propCorner(body, QColor::fromRgba(0xFF9A5E3C), QColor::fromRgba(0xFF5E3620)));
  propOval(p, c + QPointF(0, -13), 16, 7, QColor::fromRgba(0xFF2A1810));
  QPainterPath shine;
  const QRectF box = cvCentred(c, 20, 24);
  // Moving to the arc's start first is needed, as `arcTo` would otherwise join it by a straight
  // line from the path's origin. The angles place the shine from the left, at about 149 degrees in
  // Qt's counting, up to nearly the top.
  shine.arcMoveTo(box, cvQtDegrees(-2.6));
  shine.arcTo(box, cvQtDegrees(-2.6), cvQtDegrees(1.0));
  p.setPen(cvStroke(QColor::fromRgba(0x40FFE0C0), 2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shine);
}

// Counts the tassels along one side by running the same loop as the rug, so both loops must change
// together. A height of 60 gives -24 to 24 in steps of 8, which is 7; below 12 there are none.
int rugTassels(double h) {
  int n = 0;
  for (double y = -h / 2 + 6; y <= h / 2 - 6; y += 8) ++n;
  return n;
}

void rug(QPainter& p, const QPointF& c, const QColor& colour, double w, double h, double angle) {
  p.save();
  // Moving before turning makes the rug turn about its own centre. In the other order it would
  // swing about the painter's origin.
  p.translate(c);
  p.rotate(cvDegrees(angle));
  const QRectF r(-w / 2, -h / 2, w, h);
  p.setPen(Qt::NoPen);
  p.setBrush(propCorner(r, colour, cvDarker(colour, 0.35)));
  cvRoundRect(p, r, 6);
  p.setPen(cvStroke(QColor::fromRgba(0x33FFF0D0), 3));
  p.setBrush(Qt::NoBrush);
  cvRoundRect(p, r.adjusted(6, 6, -6, -6), 4);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(0x1EFFFFFF));
  p.drawRect(cvCentred(QPointF(0, -0.22 * h), w - 24, 8));
  p.drawRect(cvCentred(QPointF(0, 0.22 * h), w - 24, 8));
  p.setBrush(QColor::fromRgba(0x22000000));
  p.drawRect(cvCentred(QPointF(0, 0), w - 24, 5));
  p.setPen(cvStroke(QColor::fromRgba(0x66E8D8B0), 2));
  // Each step draws a pair, one on either side. They stick out by 7, so the rug takes up `w` + 14
  // in all.
  for (double y = -h / 2 + 6; y <= h / 2 - 6; y += 8) {
    p.drawLine(QPointF(-w / 2, y), QPointF(-w / 2 - 7, y));
    p.drawLine(QPointF(w / 2, y), QPointF(w / 2 + 7, y));
  }
  p.restore();
}

// The paler clump comes last and sits higher, which makes it read as the lit top.
void bush(QPainter& p, const QPointF& c) {
  propOval(p, c + QPointF(0, 8), 40, 12, QColor::fromRgba(0x33000000));
  cvDisc(p, c + QPointF(-10, 2), 12, QColor::fromRgba(0xFF2E4A2B));
  cvDisc(p, c + QPointF(10, 3), 11, QColor::fromRgba(0xFF2E4A2B));
  cvDisc(p, c + QPointF(0, -5), 13, QColor::fromRgba(0xFF3B5C33));
}

void wheel(QPainter& p, const QPointF& c, double r) {
  propRing(p, c, r, 5, 0xFF5E4426);
  propRing(p, c, r, 1.5, 0x40000000);
  // Four diameters make eight spokes. They run out to the middle of the rim's stroke, and the hub
  // drawn afterwards hides their crossing.
  for (const double a : {0.0, M_PI / 4, M_PI / 2, 3 * M_PI / 4}) {
    const QPointF d(r * std::cos(a), r * std::sin(a));
    propLine(p, c - d, c + d, 3, 0xFF7A5A34);
  }
  cvDisc(p, c, 4, QColor::fromRgba(0xFF3C2B18));
}

// The wheels go first so that the bed, which reaches down to 27 below the centre, hides their
// upper parts.
void wagon(QPainter& p, const QPointF& c) {
  wheel(p, c + QPointF(-44, 26), 16);
  wheel(p, c + QPointF(44, 26), 16);
  const QRectF bed = cvCentred(c + QPointF(0, 10), 150, 34);
  p.setBrush(propVertical(bed, 0xFF6E5230, 0xFF48341E));
  p.setPen(cvStroke(QColor::fromRgba(0xFF332514), 2.5));
  cvRoundRect(p, bed, 6);
  const QRectF cover = cvCentred(c + QPointF(0, -14), 128, 42);
  p.setBrush(propVertical(cover, 0xFFD8C9A4, 0xFFA8946C));
  p.setPen(cvStroke(QColor::fromRgba(0xFF6E5C3C), 2));
  // The corner radius is half the height of 42, so both ends of the cover are fully round.
  cvRoundRect(p, cover, 21);
  // The ribs stop 3 short of the cover's top and bottom. The outer ones at 42 still fall on its
  // straight part, which ends at 43.
  for (const double k : {-42.0, -14.0, 14.0, 42.0}) {
    propLine(p, QPointF(c.x() + k, c.y() - 32), QPointF(c.x() + k, c.y() + 4), 3, 0x338A7448);
  }
}

void spicePile(QPainter& p, const QPointF& c, const QColor& spice) {
  propOval(p, c + QPointF(0, 4), 44, 15, QColor::fromRgba(0x33000000));
  p.setBrush(QColor::fromRgba(0xFFD8C9A4));
  p.setPen(cvStroke(QColor::fromRgba(0xFF8A7448), 1.6));
  cvRoundRect(p, cvCentred(c, 46, 32), 6);
  propOval(p, c + QPointF(0, -2), 28, 19, spice);
  // The paler heap is shifted up and to the left, the same side the ball-lit props are lit from.
  propOval(p, c + QPointF(-3, -6), 13, 8, cvLighter(spice, 0.3));
}

void basket(QPainter& p, const QPointF& c) {
  propOval(p, c + QPointF(0, 4), 34, 13, QColor::fromRgba(0x38000000));
  p.setPen(Qt::NoPen);
  p.setBrush(propBall(c, 16, 0xFFC0954E, 0xFF8A6430));
  p.drawEllipse(c, 16, 16);
  // The rim and the weave rings come before the fruit, which has to lie over them.
  propRing(p, c, 16, 2, 0xFF5E4426);
  propRing(p, c, 11, 1.6, 0x40402A12);
  propRing(p, c, 6, 1.6, 0x33402A12);
  cvDisc(p, c + QPointF(-4, -4), 4.5, QColor::fromRgba(0xFFDD8A2E));
  cvDisc(p, c + QPointF(4, -3), 4, QColor::fromRgba(0xFFB0432F));
  cvDisc(p, c + QPointF(0, 3), 4, QColor::fromRgba(0xFF6EA84E));
}

void sack(QPainter& p, const QPointF& c) {
  propOval(p, c + QPointF(0, 3), 30, 14, QColor::fromRgba(0x38000000));
  // A tighter gradient than the shared ball shading, which would span 18.2 here; with 14 the dark
  // edge sets in sooner.
  QRadialGradient g(c + QPointF(-0.3 * 14, -0.4 * 14), 14);
  g.setColorAt(0, QColor::fromRgba(0xFFC09A5E));
  g.setColorAt(1, QColor::fromRgba(0xFF8A6A3C));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(c, 14, 14);
  p.setBrush(QColor::fromRgba(0xFF8A6A3C));
  cvRoundRect(p, cvCentred(c + QPointF(0, -13), 8, 8), 3);
  // The tie is 10 wide over a neck of 8, so it shows 1 past it on each side.
  propLine(p, c + QPointF(-5, -11), c + QPointF(5, -11), 2, 0xFF4A3520);
}

void crate(QPainter& p, const QPointF& c, double s, double angle) {
  p.save();
  p.translate(c);
  p.rotate(cvDegrees(angle));
  const QRectF r(-s / 2, -s / 2, s, s);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(0x40000000));
  // The shadow is shifted after the turn, so it falls towards the crate's own lower edge rather
  // than straight down the screen.
  cvRoundRect(p, r.translated(0, 3), 4);
  p.setBrush(propCorner(r, QColor::fromRgba(0xFF7A5A34), QColor::fromRgba(0xFF543D22)));
  cvRoundRect(p, r, 4);
  p.setPen(cvStroke(QColor::fromRgba(0xFF3C2B18), 3));
  p.setBrush(Qt::NoBrush);
  cvRoundRect(p, r, 4);
  p.setPen(cvStroke(QColor::fromRgba(0xFF3C2B18), 2.4));
  // The braces and the nails keep fixed distances from the edge at any size. For a side of 76 the
  // braces reach 34 and the nails sit at 32, on the same diagonals.
  const double in = s / 2 - 4;
  p.drawLine(QPointF(-in, -in), QPointF(in, in));
  p.drawLine(QPointF(in, -in), QPointF(-in, in));
  const double nail = s / 2 - 6;
  for (const QPointF n : {QPointF(-nail, -nail), QPointF(nail, -nail), QPointF(-nail, nail), QPointF(nail, nail)}) {
    cvDisc(p, n, 1.6, QColor::fromRgba(0xFF2A1E10));
  }
  p.restore();
}

void crateStack(QPainter& p, const QPointF& o) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(0x40000000));
  // One broad shadow grounds the whole stack. Then the large crate, the small one and the sack
  // follow, each over the last.
  cvRoundRect(p, cvCentred(o + QPointF(0, 5), 92, 90), 8);
  crate(p, o + QPointF(0, 6), 76);
  crate(p, o + QPointF(-16, -22), 42, 0.12);
  sack(p, o + QPointF(26, -26));
}

void barrel(QPainter& p, const QPointF& c, bool water) {
  cvDisc(p, c + QPointF(0, 2), 20, QColor::fromRgba(0x40000000));
  p.setBrush(propBall(c, 20, 0xFF7A5A34, 0xFF4A3520));
  p.drawEllipse(c, 20, 20);
  propRing(p, c, 20, 2.5, 0xFF332514);
  propRing(p, c, 13, 2, 0x4D000000);
  // A barrel without water ends here, with a faint seam across its lid.
  if (!water) {
    propLine(p, c + QPointF(-13, 0), c + QPointF(13, 0), 2, 0x33000000);
    return;
  }
  // The water's radius of 12 meets the inner edge of the ring at 13, whose stroke is 2 wide, so no
  // wood shows between them.
  cvDisc(p, c, 12, QColor::fromRgba(0xFF2E4A5C));
  p.setPen(cvStroke(QColor::fromRgba(0x66CFE8F8), 2));
  // The glint runs from the upper left to just past the top.
  cvArc(p, c, 8, -2.4, 1.2);
}

void hay(QPainter& p, const QPointF& c, double angle) {
  p.save();
  p.translate(c);
  p.rotate(cvDegrees(angle));
  const QRectF r(-37, -24, 74, 48);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(0x40000000));
  cvRoundRect(p, r.translated(0, 3), 12);
  p.setBrush(propVertical(r, 0xFFD8B45A, 0xFF9A7A32));
  cvRoundRect(p, r, 12);
  propLine(p, QPointF(-14, -24), QPointF(-14, 24), 4, 0x59543C14);
  propLine(p, QPointF(14, -24), QPointF(14, 24), 4, 0x59543C14);
  // Seven straws, each leaning 6 to the right. The last runs from 30 to 36, just inside the bale's
  // half width of 37.
  for (int a = -30; a <= 30; a += 10) propLine(p, QPointF(a, -16), QPointF(a + 6, 16), 1.6, 0x66FFE9A8);
  p.restore();
}

// Posts, counter, goods and awning are painted in that order, so the awning hides the tops of the
// posts.
void stall(QPainter& p, const QPointF& c, const QColor& awning) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(0xFF3C2E1C));
  p.drawRect(cvCentred(c + QPointF(-72, 16), 6, 46));
  p.drawRect(cvCentred(c + QPointF(72, 16), 6, 46));
  const QRectF counter = cvCentred(c + QPointF(0, 30), 150, 26);
  p.setBrush(QColor::fromRgba(0x40000000));
  cvRoundRect(p, counter.translated(0, 3), 5);
  p.setBrush(propVertical(counter, 0xFF7A5A34, 0xFF4A3520));
  p.setPen(cvStroke(QColor::fromRgba(0xFF332514), 2));
  cvRoundRect(p, counter, 5);
  cvDisc(p, c + QPointF(-40, 26), 7, QColor::fromRgba(0xFFDD8A2E));
  cvDisc(p, c + QPointF(0, 26), 7, QColor::fromRgba(0xFFB0432F));
  cvDisc(p, c + QPointF(40, 26), 7, QColor::fromRgba(0xFF6EA84E));
  const QRectF top = cvCentred(c + QPointF(0, -8), 156, 36);
  p.save();
  QPainterPath outline;
  outline.addRoundedRect(top, 6, 6);
  // Intersecting keeps whatever clip the caller has set, while rounding off the corners of the
  // stripes.
  p.setClipPath(outline, Qt::IntersectClip);
  p.fillRect(top, QColor::fromRgba(0xFFD8C9A4));
  // The awning of 156 holds six bands of 26. Bands 1, 3 and 5 take the given colour, and 0, 2 and
  // 4 keep the cream laid beneath.
  for (int k = 1; top.left() + 26 * k < top.right(); k += 2) {
    p.fillRect(QRectF(top.left() + 26 * k, top.top(), 26, top.height()), awning);
  }
  // The clip has to go before the outline is drawn, or the outer half of its stroke would be cut
  // off.
  p.restore();
  p.setPen(cvStroke(QColor::fromRgba(0xFF4A3A22), 2));
  p.setBrush(Qt::NoBrush);
  cvRoundRect(p, top, 6);
  propLine(p, QPointF(top.left() + 4, top.bottom() - 2), QPointF(top.right() - 4, top.bottom() - 2), 3, 0x40000000);
}

void coalPile(QPainter& p) {
  const QPointF c(2150, 1120);
  cvDisc(p, c, 12, QColor::fromRgba(0xFF1C1712));
  cvDisc(p, c + QPointF(-12, 6), 9, QColor::fromRgba(0xFF1C1712));
  cvDisc(p, c + QPointF(12, 5), 10, QColor::fromRgba(0xFF1C1712));
  cvDisc(p, c + QPointF(2, -8), 8, QColor::fromRgba(0xFF1C1712));
  // The embers are see-through and come after the coals, so they tint the black beneath them.
  cvDisc(p, c + QPointF(-4, 2), 1.8, QColor::fromRgba(0xB3FF7A30));
  cvDisc(p, c + QPointF(8, -4), 1.4, QColor::fromRgba(0x99FFB25E));
}

void anvil(QPainter& p) {
  const QPointF c(2280, 1090);
  cvDisc(p, c + QPointF(0, 6), 21, QColor::fromRgba(0xFF4A351F));
  propRing(p, c + QPointF(0, 6), 21, 2, 0xFF332514);
  propRing(p, c + QPointF(0, 6), 14, 1.5, 0x33000000);
  const QRectF body = cvCentred(c + QPointF(0, -4), 36, 15);
  p.setPen(Qt::NoPen);
  p.setBrush(propVertical(body, 0xFF5A6068, 0xFF34383E));
  cvRoundRect(p, body, 4);
  // The horn is written in world numbers: 2298 is the anvil's centre x plus 18, the right edge of
  // the body. Moving `c` means moving these points too.
  QPainterPath horn(QPointF(2298, 1081));
  horn.quadTo(QPointF(2312, 1082), QPointF(2310, 1088));
  horn.lineTo(QPointF(2298, 1091));
  horn.closeSubpath();
  p.setBrush(QColor::fromRgba(0xFF484D55));
  p.drawPath(horn);
  propLine(p, c + QPointF(-16, -10), c + QPointF(12, -10), 1.6, 0x59FFFFFF);
}

void ropeCoil(QPainter& p) {
  const QPointF c(560, 1500);
  propRing(p, c, 17, 9, 0xFF9A7A4A);
  propRing(p, c, 17, 2, 0x40000000);
  propRing(p, c, 9, 4, 0xFF7A5E34);
  // The loose end begins about 17 from the centre, on the middle line of the outer coil and in its
  // colour, so it seems to unwind from it.
  propLine(p, c + QPointF(14, 10), c + QPointF(30, 20), 4, 0xFF9A7A4A, Qt::RoundCap);
}

void trough(QPainter& p) {
  const QPointF c(2270, 500);
  const QRectF box = cvCentred(c, 96, 30);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(0x40000000));
  cvRoundRect(p, box.translated(0, 3), 8);
  p.setBrush(QColor::fromRgba(0xFF54402A));
  cvRoundRect(p, box, 8);
  p.setBrush(QColor::fromRgba(0xFF2E4A5C));
  // Taking 5 off each side leaves a wooden rim around water of 86 by 20.
  cvRoundRect(p, box.adjusted(5, 5, -5, -5), 5);
  propLine(p, c + QPointF(-30, -3), c + QPointF(18, -3), 2, 0x59CFE8F8);
}

}  // namespace tavrune::cvprops
