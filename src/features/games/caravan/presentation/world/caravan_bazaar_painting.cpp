// The bazaar's painting: a paved court, four trade quarters, hanging lamps,
// and the map's walls turned into brick walls, halls, shops, stalls and
// counters by their size.
#include "features/games/caravan/presentation/world/caravan_draw_kit.h"
#include "features/games/caravan/presentation/world/caravan_map_objects.h"
#include "features/games/caravan/presentation/world/caravan_props.h"
#include "features/games/caravan/presentation/world/caravan_world_painting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace tavrune::cvpaint {

namespace {

constexpr QRgb kBazaarStripes[] = {0xFFB0432F, 0xFF2F6B66, 0xFF9A6E2E, 0xFF5C4E86};

// Clamping keeps the computed opacity inside the 0 to 1 range that QColor expects.
QColor bazaarFaint(int r, int g, int b, double opacity) {
  QColor c(r, g, b);
  c.setAlphaF(std::clamp(opacity, 0.0, 1.0));
  return c;
}

void bazaarLine(QPainter& p, const QPointF& a, const QPointF& b, double w, QRgb colour,
                Qt::PenCapStyle cap = Qt::FlatCap) {
  p.setPen(cvStroke(QColor::fromRgba(colour), w, cap));
  p.drawLine(a, b);
}

void radialPool(QPainter& p, const QPointF& c, double r, QRgb inner) {
  QRadialGradient g(c, r);
  g.setColorAt(0, QColor::fromRgba(inner));
  // Masking off the alpha keeps the same hue at the rim: 0x2EFFB25E fades to 0x00FFB25E, without
  // drifting towards black on the way.
  g.setColorAt(1, QColor::fromRgba(inner & 0x00FFFFFF));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(c, r, r);
}

QLinearGradient woodFill(const QRectF& r) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor::fromRgba(0xFF7A5A34));
  g.setColorAt(1, QColor::fromRgba(0xFF4A3520));
  return g;
}

// The fixed seed gives the same floor at each painting. The patches and the paving stones share
// one generator, so adding or removing a draw in the first loop changes the shade of all the
// stones.
void bazaarFloor(QPainter& p) {
  p.fillRect(QRectF(0, 0, kCvWorldW, kCvWorldH), QColor::fromRgba(0x1FD8A868));
  CvScatter rng(77);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 34; ++i) {
    const double x = 2400 * rng.draw();
    const double y = 1600 * rng.draw();
    const double w = 90 + 140 * rng.draw();
    const double h = 24 + 32 * rng.draw();
    p.setBrush(bazaarFaint(236, 196, 138, 0.03 + 0.04 * rng.draw()));
    p.drawEllipse(cvCentred(QPointF(x, y), w, h));
  }
  bazaarLine(p, QPointF(80, 780), QPointF(2320, 780), 130, 0x0CFFE2B0, Qt::RoundCap);
  bazaarLine(p, QPointF(1200, 80), QPointF(1200, 1520), 130, 0x0CFFE2B0, Qt::RoundCap);
  const QRectF court(730, 500, 940, 660);
  QPainterPath outline;
  outline.addRoundedRect(court, 110, 110);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(0x14C89A5E));
  p.drawPath(outline);
  // Stones at the border are cut to the court's rounded outline. The restore below lifts the clip
  // again; without it the edge line would lose its outer half and the light and edge bands would
  // stop at the court.
  p.save();
  p.setClipPath(outline, Qt::IntersectClip);
  int row = 0;
  for (double y = court.top() + 8; y < court.bottom(); y += 44, ++row) {
    // Odd rows start half a step further right, so the joints are staggered: row 0 begins at x 736
    // and row 1 at 763. Steps of 54 by 44 around stones of 48 by 36 leave gaps of 6 and 8.
    for (double x = court.left() + 6 + (row % 2 ? 27 : 0); x < court.right(); x += 54) {
      p.setBrush(bazaarFaint(255, 226, 190, 0.03 + 0.05 * rng.draw()));
      cvRoundRect(p, QRectF(x, y, 48, 36), 11);
    }
  }
  p.restore();
  p.setPen(cvStroke(QColor::fromRgba(0x1A000000), 5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(outline);
  radialPool(p, QPointF(1200, 830), 950, 0x16FFD9A0);
  // The gradient is darkest at its first point and clear at its second. The bottom and right bands
  // therefore run backwards, as from x 2400 to 2160, to keep the dark side on the world's edge.
  const auto band = [&](const QRectF& r, const QPointF& from, const QPointF& to) {
    QLinearGradient g(from, to);
    g.setColorAt(0, QColor::fromRgba(0x33140C06));
    g.setColorAt(1, QColor::fromRgba(0x00140C06));
    p.fillRect(r, g);
  };
  band(QRectF(0, 0, 2400, 240), {0, 0}, {0, 240});
  band(QRectF(0, 1360, 2400, 240), {0, 1600}, {0, 1360});
  band(QRectF(0, 0, 240, 1600), {0, 0}, {240, 0});
  band(QRectF(2160, 0, 240, 1600), {2400, 0}, {2160, 0});
}

void bazaarRugs(QPainter& p) {
  struct R {
    double x, y;
    QRgb c;
    double w, h, a;
  };
  // Each entry gives the centre, the colour, the width and height, and the last value handed to
  // the rug call.
  const R list[] = {{1200, 470, 0xFF8C3A32, 210, 130, 0.03},  {1200, 1215, 0xFF2F6B66, 180, 116, -0.05},
                    {555, 800, 0xFFA8823C, 130, 90, 0.09},    {1845, 800, 0xFF8C3A32, 130, 90, -0.07},
                    {960, 585, 0xFF8C3A32, 100, 74, -0.08},   {1440, 585, 0xFFA8823C, 100, 74, 0.11},
                    {985, 1085, 0xFF5C4E86, 110, 78, 0.12},   {1415, 1085, 0xFF2F6B66, 110, 78, -0.1}};
  for (const R& r : list) cvprops::rug(p, {r.x, r.y}, QColor::fromRgba(r.c), r.w, r.h, r.a);
}

// Places are fixed world coordinates and are not derived from the walls, so a changed map layout
// needs this list changed by hand. Where two props overlap, the later one is on top.
void bazaarDecor(QPainter& p) {
  using namespace cvprops;
  crate(p, {300, 565}, 54);
  sack(p, {560, 320});
  sack(p, {586, 344});
  urn(p, {300, 322});
  urn(p, {303, 364});
  crate(p, {2098, 562}, 54, 0.1);
  basket(p, {1842, 330});
  sack(p, {1845, 560});
  sack(p, {1872, 584});
  spicePile(p, {2098, 330}, QColor::fromRgba(0xFFC96A2A));
  spicePile(p, {2098, 374}, QColor::fromRgba(0xFF9A3A2E));
  crate(p, {300, 1036}, 54, -0.08);
  urn(p, {556, 1040});
  urn(p, {586, 1058});
  urn(p, {560, 1284});
  basket(p, {302, 1288});
  crate(p, {2098, 1038}, 54);
  sack(p, {1845, 1040});
  sack(p, {1872, 1062});
  urn(p, {1842, 1284});
  basket(p, {2098, 1290});
  spicePile(p, {846, 420}, QColor::fromRgba(0xFFC9922A));
  spicePile(p, {1556, 420}, QColor::fromRgba(0xFF7A9A3A));
  spicePile(p, {846, 1180}, QColor::fromRgba(0xFF9A3A2E));
  spicePile(p, {1556, 1180}, QColor::fromRgba(0xFFC96A2A));
  basket(p, {1062, 942});
  basket(p, {1338, 942});
  sack(p, {1096, 952});
  sack(p, {1306, 952});
  urn(p, {1066, 634});
  urn(p, {1336, 634});
  wagon(p, {700, 132});
  wagon(p, {1700, 1476});
  wheel(p, {2306, 700}, 18);
  bush(p, {96, 700});
  bush(p, {2310, 940});
  bush(p, {96, 480});
}

// The light pool goes down first so that the lamp stands out on it. The cord ends 20 above the
// spot, exactly where the 14 by 20 body begins, and the 9 by 15 glow leaves a rim of 2.5 all
// round.
void bazaarLamps(QPainter& p) {
  for (const CvVec& at : bazaarLampSpots()) {
    const QPointF c(at.x, at.y);
    radialPool(p, c, 90, 0x2EFFB25E);
    bazaarLine(p, c + QPointF(0, -34), c + QPointF(0, -20), 2, 0xFF3C2E1C);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(0xFF8A6A2C));
    p.drawEllipse(cvCentred(c + QPointF(0, -10), 14, 20));
    p.setBrush(QColor::fromRgba(0xFFFFB25E));
    p.drawEllipse(cvCentred(c + QPointF(0, -10), 9, 15));
    cvDisc(p, c + QPointF(0, -21), 2.5, QColor::fromRgba(0xFF8A6A2C));
    cvDisc(p, c + QPointF(0, 1), 2, QColor::fromRgba(0xFF8A6A2C));
    cvDisc(p, c + QPointF(-2.5, -12), 1.1, QColor::fromRgba(0xFFFFF0B8));
    cvDisc(p, c + QPointF(2.5, -8), 1.1, QColor::fromRgba(0xFFFFF0B8));
  }
}

// The four quarter names mirror each other across x 1200, as 435 and 1965 do; the court's own name
// is larger and sits on that middle line.
void bazaarLabels(QPainter& p) {
  label(p, QString::fromUtf8("BÜYÜK ÇARŞI"), {1200, 588}, 40, 8);
  label(p, QStringLiteral("HALICI"), {435, 296}, 26, 8);
  label(p, QString::fromUtf8("BAHARATÇI"), {1965, 296}, 26, 8);
  label(p, QString::fromUtf8("ÇÖMLEKÇİ"), {435, 1316}, 26, 8);
  label(p, QStringLiteral("BAKIRCI"), {1965, 1316}, 26, 8);
}

void brickWall(QPainter& p, const CvRect& w) {
  const QRectF r = cvWallInWorld(w);
  // An empty rectangle means there is nothing to paint.
  if (r.isEmpty()) return;
  // The brick pattern is measured from the wall's own corner rather than from r, so the joints
  // keep their places even where r differs from the full wall. The lines still end at the edges of
  // r.
  const double left = w.x;
  const double top = w.y;
  const double right = w.x + w.w;
  const double bottom = w.y + w.h;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(0x33000000));
  cvRoundRect(p, r.translated(0, 4), 7);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor::fromRgba(0xFF6E5B40));
  g.setColorAt(1, QColor::fromRgba(0xFF473A28));
  p.setBrush(g);
  cvRoundRect(p, r, 7);
  const double lo = -16;
  // Courses run along the longer side; a square wall is treated as a horizontal one.
  if (w.w >= w.h) {
    p.setPen(cvStroke(QColor::fromRgba(0x2E000000), 2));
    cvEachStep(top + 26, 26, bottom - 6, lo, kCvWorldH + 16,
               [&](double y, long long) { p.drawLine(QPointF(r.left() + 5, y), QPointF(r.right() - 5, y)); });
    p.setPen(cvStroke(QColor::fromRgba(0x2E000000), 1.6));
    // Each course is 26 high with a joint every 66, and odd courses are shifted by 33. For a wall
    // starting at x 0, joints fall at 66 and 132 in course 0 and at 99 and 165 in course 1. The
    // range starts 26 earlier than for the course lines because a joint reaches down from yk to yk
    // + 22.
    cvEachStep(top, 26, bottom - 6, lo - 26, kCvWorldH + 16, [&](double yk, long long k) {
      cvEachStep(left + 66 + (k % 2 ? 33 : 0), 66, right - 8, lo, kCvWorldW + 16, [&](double x, long long) {
        // The minimum shortens joints in a cut-off last course. In a wall 40 high the second
        // course starts at 26, and its joints run from 30 to 36 instead of 48.
        p.drawLine(QPointF(x, yk + 4), QPointF(x, std::min(yk + 22, bottom - 4)));
      });
    });
  } else {
    // The same pattern with the axes swapped, so that the courses run down a tall wall.
    p.setPen(cvStroke(QColor::fromRgba(0x2E000000), 2));
    cvEachStep(left + 26, 26, right - 6, lo, kCvWorldW + 16,
               [&](double x, long long) { p.drawLine(QPointF(x, r.top() + 5), QPointF(x, r.bottom() - 5)); });
    p.setPen(cvStroke(QColor::fromRgba(0x2E000000), 1.6));
    cvEachStep(left, 26, right - 6, lo - 26, kCvWorldW + 16, [&](double xk, long long k) {
      cvEachStep(top + 66 + (k % 2 ? 33 : 0), 66, bottom - 8, lo, kCvWorldH + 16, [&](double y, long long) {
        p.drawLine(QPointF(xk + 4, y), QPointF(std::min(xk + 22, right - 4), y));
      });
    });
  }
  bazaarLine(p, QPointF(r.left() + 5, r.top() + 2.5), QPointF(r.right() - 5, r.top() + 2.5), 2, 0x59F2DCB0);
  // The outline comes last and covers the ends of the shading along the edge.
  p.setPen(cvStroke(QColor::fromRgba(0xFF2A2216), 2));
  p.setBrush(Qt::NoBrush);
  cvRoundRect(p, r, 7);
}

// The shadow is the same shape moved down by 4 and has to be painted first, or it would darken the
// wood.
void woodBox(QPainter& p, const QRectF& r) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(0x40000000));
  cvRoundRect(p, r.translated(0, 4), 8);
  p.setBrush(woodFill(r));
  p.setPen(cvStroke(QColor::fromRgba(0xFF332514), 2));
  cvRoundRect(p, r, 8);
}

void counter(QPainter& p, const CvRect& w) {
  const QRectF r(w.x, w.y, w.w, w.h);
  woodBox(p, r);
  // The cloth leaves 11 free at each side and 23 at top and bottom, so a 90 by 120 counter gets
  // one of 68 by 74.
  cvprops::rug(p, r.center(), bazaarStripeFor(w), w.w - 22, w.h - 46);
  cvprops::urn(p, QPointF(r.center().x() - 16, r.top() + 24));
  cvprops::urn(p, QPointF(r.center().x() + 18, r.bottom() - 22));
}

// Fills the shape with the pale colour and lays the stripe colour over every second band. With
// across set, the bands are stacked from top to bottom; otherwise they stand side by side. The
// clip trims them to the rounded corners.
void striped(QPainter& p, const QRectF& r, double radius, double band, bool across, const QColor& stripe) {
  p.save();
  QPainterPath outline;
  outline.addRoundedRect(r, radius, radius);
  p.setClipPath(outline, Qt::IntersectClip);
  p.fillRect(r, QColor::fromRgba(0xFFD8C9A4));
  // Ends at the first stripe that would start beyond the far edge. A width of 174 with bands of 29
  // gets stripes at 29, 87 and 145, then stops at 203. The band must be greater than zero, or the
  // loop would never end.
  for (int k = 1;; k += 2) {
    const QRectF piece = across ? QRectF(r.left(), r.top() + band * k, r.width(), band)
                                : QRectF(r.left() + band * k, r.top(), band, r.height());
    if (across ? piece.top() >= r.bottom() : piece.left() >= r.right()) break;
    p.fillRect(piece, stripe);
  }
  p.restore();
  p.setPen(cvStroke(QColor::fromRgba(0xFF4A3A22), 2));
  p.setBrush(Qt::NoBrush);
  cvRoundRect(p, r, radius);
}

void rowStall(QPainter& p, const CvRect& w) {
  const QColor stripe = bazaarStripeFor(w);
  const bool upright = w.w <= w.h;
  // The awning overhangs by 16 on the long sides and 8 at the ends. A 40 by 200 stall becomes 72
  // by 216, which is exactly eight bands of 27.
  const QRectF a = upright ? QRectF(QPointF(w.x - 16, w.y - 8), QPointF(w.x + w.w + 16, w.y + w.h + 8))
                           : QRectF(QPointF(w.x - 8, w.y - 16), QPointF(w.x + w.w + 8, w.y + w.h + 16));
  striped(p, a, 9, 27, upright, stripe);
  const QPointF c(w.x + w.w / 2, w.y + w.h / 2);
  const QPointF from = upright ? QPointF(c.x(), a.top() + 4) : QPointF(a.left() + 4, c.y());
  const QPointF to = upright ? QPointF(c.x(), a.bottom() - 4) : QPointF(a.right() - 4, c.y());
  // The ridge line and the two posts follow the long axis through the stall's middle.
  bazaarLine(p, from, to, 2, 0x26000000);
  const QPointF f1 = upright ? QPointF(c.x(), a.top() + 7) : QPointF(a.left() + 7, c.y());
  const QPointF f2 = upright ? QPointF(c.x(), a.bottom() - 7) : QPointF(a.right() - 7, c.y());
  cvDisc(p, f1, 4, QColor::fromRgba(0xFF3C2E1C));
  cvDisc(p, f2, 4, QColor::fromRgba(0xFF3C2E1C));
}

void cornerShop(QPainter& p, const CvRect& w) {
  const QColor stripe = bazaarStripeFor(w);
  const QRectF r(w.x, w.y, w.w, w.h);
  woodBox(p, r);
  // Seeding from the position keeps a shop's goods in place from one painting to the next, while
  // shops with different coordinate sums can look different.
  CvScatter rng(static_cast<quint32>(cvSaturatingInt(w.x + w.y)));
  const QRgb goods[] = {0xFFDD8A2E, 0xFFB0432F, 0xFF6EA84E, 0xFFC9922A};
  for (int i = 0; i < 6; ++i) {
    const double gx = w.x + 20 + rng.draw() * (w.w - 40);
    // Goods stay in the strip below the awning. In a shop 150 high their centres start 87 below
    // the top, so even a radius of 7 stays clear of the awning's end at 79.
    const double gy = w.y + w.h / 2 + 12 + rng.draw() * (w.h / 2 - 46);
    const double gr = 5 + 2 * rng.draw();
    cvDisc(p, QPointF(gx, gy), gr, QColor::fromRgba(goods[i % 4]));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(stripe);
  cvRoundRect(p, cvCentred(QPointF(r.center().x(), r.bottom() - 20), 54, 18), 5);
  p.setBrush(cvLighter(stripe, 0.2));
  cvRoundRect(p, cvCentred(QPointF(r.center().x(), r.bottom() - 28), 54, 18), 5);
  // Painted after the wooden box because it covers the upper half and overhangs it by 12.
  const QRectF awning(QPointF(w.x - 12, w.y - 12), QPointF(w.x + w.w + 12, r.center().y() + 4));
  striped(p, awning, 8, 29, false, stripe);
  bazaarLine(p, QPointF(awning.left() + 4, awning.bottom() - 2), QPointF(awning.right() - 4, awning.bottom() - 2), 3,
             0x40000000);
  cvDisc(p, QPointF(awning.left() + 6, awning.bottom() - 6), 4, QColor::fromRgba(0xFF3C2E1C));
  cvDisc(p, QPointF(awning.right() - 6, awning.bottom() - 6), 4, QColor::fromRgba(0xFF3C2E1C));
}

// Four triangular sides meet at the centre, each split into six wedges of alternating colour. Side
// i runs from corner i to the next one, which makes the order top, right, bottom, left; the shades
// rely on that order to light the top and darken the bottom most.
void canopy(QPainter& p, const QRectF& g) {
  const QPointF c = g.center();
  const QPointF corners[] = {g.topLeft(), g.topRight(), g.bottomRight(), g.bottomLeft()};
  const double shades[] = {0.1, -0.04, -0.12, -0.04};
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 4; ++i) {
    const QPointF a = corners[i];
    const QPointF b = corners[(i + 1) % 4];
    for (int j = 0; j < 6; ++j) {
      const QColor base = QColor::fromRgba(j % 2 == 0 ? 0xFFB0432F : 0xFFD8C9A4);
      const QColor fill = shades[i] > 0 ? cvLighter(base, shades[i]) : cvDarker(base, -shades[i]);
      QPainterPath tri(c);
      // Wedge j covers the part of the edge from j/6 to (j+1)/6. On a side of 228 that is 38 units
      // each.
      tri.lineTo(a + (b - a) * (j / 6.0));
      tri.lineTo(a + (b - a) * ((j + 1) / 6.0));
      tri.closeSubpath();
      p.setBrush(fill);
      p.drawPath(tri);
    }
  }
  // Ridges go on after all wedges, since a later side would otherwise paint over half of one.
  for (const QPointF& k : corners) bazaarLine(p, c, k, 2, 0x30000000);
  p.setPen(cvStroke(QColor::fromRgba(0xFF4A3A22), 2.5));
  p.setBrush(Qt::NoBrush);
  p.drawRect(g);
}

void hall(QPainter& p, const CvRect& w) {
  const QRectF r(w.x, w.y, w.w, w.h);
  const QPointF c = r.center();
  // The canopy overhangs by 34 all round, so a 160-square hall is roofed by a 228 square.
  const QRectF g = r.adjusted(-34, -34, 34, 34);
  radialPool(p, c, 210, 0x2BFF9E48);
  // No pen is set here because radialPool leaves the painter without one; the shadow relies on
  // that to have no outline.
  p.setBrush(QColor::fromRgba(0x40000000));
  cvRoundRect(p, g.translated(0, 7), 10);
  canopy(p, g);
  for (const QPointF k : {g.topLeft(), g.topRight(), g.bottomRight(), g.bottomLeft()}) {
    p.setPen(cvStroke(QColor::fromRgba(0xFF221A10), 1.5));
    p.setBrush(QColor::fromRgba(0xFF3C2E1C));
    p.drawEllipse(k, 5, 5);
  }
  cvDisc(p, c, 8, QColor::fromRgba(0xFF3C2415));
  cvDisc(p, c, 4.5, QColor::fromRgba(0xFFF2C14E));
  QPainterPath pennant(QPointF(c.x(), c.y() - 8));
  pennant.lineTo(c.x() + 24, c.y() - 14);
  pennant.lineTo(c.x() + 2, c.y() - 20);
  pennant.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(0xFF2F6B66));
  p.drawPath(pennant);
  int k = 0;
  // Hangs goods along the front edge, alternating cloths and round pieces. A 228-wide canopy has
  // room for six, at offsets 26 to 186. Halving k for the cloth colour is needed because cloths
  // only come at even k; k itself would reach just two of the four colours.
  for (double x = g.left() + 26; x <= g.right() - 26; x += 32, ++k) {
    bazaarLine(p, QPointF(x, g.bottom() - 9), QPointF(x, g.bottom() - 3), 2, 0xFF3C2E1C);
    const QPointF at(x, g.bottom() + 5);
    if (k % 2) {
      cvDisc(p, at, 6, QColor::fromRgba(0xFFC98A3C));
      p.setPen(cvStroke(QColor::fromRgba(0xFF6E4A1E), 1.5));
      cvArc(p, at, 6, M_PI, M_PI);
    } else {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor::fromRgba(kBazaarStripes[(k / 2) % 4]));
      cvRoundRect(p, cvCentred(at, 10, 16), 3);
    }
  }
}

}  // namespace

// Derives the colour from the position alone, so a wall keeps its colour at each painting. At
// (400, 200) the sum is 5400, divided by 40 is 135, and 135 % 4 picks the last stripe.
QColor bazaarStripeFor(const CvRect& w) {
  const long long n = cvSaturatingInt((7 * w.x + 13 * w.y) / 40);
  // The remainder of a negative number is negative in C++, so 4 is added before the second modulo:
  // -1 becomes 3 and stays inside the table.
  return QColor::fromRgba(kBazaarStripes[((n % 4) + 4) % 4]);
}

// Each step paints over the one before, so the lamps light up the rugs and props, and the labels
// stay readable on top.
void bazaarWorld(QPainter& p) {
  bazaarFloor(p);
  bazaarRugs(p);
  bazaarDecor(p);
  bazaarLamps(p);
  bazaarLabels(p);
}

void bazaarWalls(QPainter& p, const QList<CvRect>& walls) {
  for (const CvRect& w : walls) {
    // Tested before the sizes, so a wall that touches the world's edge is brick even when it
    // measures 160 by 160.
    const bool border = w.x <= 0 || w.y <= 0 || w.x + w.w >= 2400 || w.y + w.h >= 1600;
    if (border) brickWall(p, w);
    else if (w.w == 160 && w.h == 160) hall(p, w);
    else if (w.w == 150 && w.h == 150) cornerShop(p, w);
    else if ((w.w == 40 && w.h == 200) || (w.w == 200 && w.h == 40)) rowStall(p, w);
    else if (w.w == 90 && w.h == 120) counter(p, w);
    else brickWall(p, w);
  }
}

}  // namespace tavrune::cvpaint
