/*
 * Draws the parts of the world that lie over the fixed ground: stations, panels, the emergency
 * bell, vents, the camp fire's flames and the flickering lights. Pulses, turns and rising sparks
 * are computed from the `tau` passed in, so no animation state is stored and the same inputs give
 * the same picture. What the painter does keep is three soft glows made at construction and two
 * pictures recorded on first use, the station case and the bell, each held with the pixel ratio it
 * was made for. Pens and brushes are mostly left as last set, so callers set their own before
 * drawing on.
 */
#include "features/games/caravan/presentation/world/caravan_map_objects.h"

#include "features/games/caravan/presentation/world/caravan_characters.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace tavrune {

namespace {

// The gradient is fixed to the coordinates of `r`, not to the shape later filled, so pass the very
// rectangle about to be painted.
QLinearGradient cvVertical(const QRectF& r, QRgb top, QRgb bottom) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor::fromRgba(top));
  g.setColorAt(1, QColor::fromRgba(bottom));
  return g;
}

// The alpha swings between 0.20 and 0.90. `delta` shifts the phase by list index, so neighbours do
// not pulse together: with 1.7, at `tau` 0 the first light stands at 0.55 and the second at about
// 0.90. `above` is taken off y because y grows downwards.
void cvLights(QPainter& p, const QList<CvVec>& spots, double omega, double delta, double r, double above, double tau) {
  p.setPen(Qt::NoPen);
  for (int i = 0; i < spots.size(); ++i) {
    p.setBrush(cvAlpha(0xFFFFF0B8, 0.55 + 0.35 * std::sin(omega * tau + delta * i)));
    p.drawEllipse(QPointF(spots[i].x, spots[i].y - above), r, r);
  }
}

}  // namespace

// Built on the first call and kept for the whole run, so the reference stays valid. The order
// matters as well as the places, since a light's index sets its phase in the flicker.
const QList<CvVec>& campLanternPosts() {
  static const QList<CvVec> posts = {{880, 640},  {1520, 640}, {960, 1080}, {1440, 1080}, {340, 150},  {2060, 150},
                                     {110, 1300}, {1850, 1080}, {1200, 150}, {1200, 1460}, {120, 700}, {2280, 700}};
  return posts;
}

const QList<CvVec>& bazaarLampSpots() {
  static const QList<CvVec> spots = {{1060, 660}, {1340, 660}, {1060, 900},  {1340, 900},  {780, 290},
                                     {1620, 290}, {780, 1310}, {1620, 1310}, {560, 435},   {1830, 435},
                                     {560, 1165}, {1830, 1165}, {1200, 240}, {1200, 1360}};
  return spots;
}

// The station glow is 96 by 88 around a case of 80 by 72, which leaves 8 showing on each side
// before the blur spreads it.
CvMapObjectPainter::CvMapObjectPainter()
    : stationGlow_(CvSoftSprite::Shape::RoundedRect, 96, 88, 15, 8),
      panelGlow_(CvSoftSprite::Shape::Ellipse, 96, 96, 0, 10),
      bellGlow_(CvSoftSprite::Shape::Ellipse, 112, 112, 0, 12) {}

// The case is one shared picture, while the glow, the device and the ring are painted live because
// they depend on `tau` or on the player's marks.
void CvMapObjectPainter::drawStations(QPainter& p, const QList<CvStation>& stations, const CvStationMarks& marks,
                                      double tau) {
  // The ratio is part of the cache key: a painter with another pixel ratio needs a new recording,
  // or the old picture would be laid down at the wrong resolution.
  if (stationBase_.image.isNull() || stationRatio_ != cvPixelRatio(p)) {
    stationRatio_ = cvPixelRatio(p);
    // The bounds clip the drawing, so they must hold everything in it: the border reaches 41
    // sideways and the shadow 40 down, inside 43 each way. A larger case needs larger bounds.
    stationBase_ = cvRecordSprite(QRectF(-43, -39, 86, 82), stationRatio_, [](QPainter& b) {
      const QRectF box(QPointF(-40, -36), QPointF(40, 36));
      b.setPen(Qt::NoPen);
      b.setBrush(QColor(0, 0, 0, 64));
      cvRoundRect(b, box.translated(0, 4), 10);
      b.setBrush(cvVertical(box, 0xFF52402A, 0xFF362A1A));
      cvRoundRect(b, box, 10);
      b.setPen(cvStroke(cvAlpha(0xFFE8CFA8, 0.35), 2));
      b.drawLine(QPointF(-34, -33), QPointF(34, -33));
      b.setPen(cvStroke(QColor::fromRgba(0xFF221A10), 2));
      b.setBrush(Qt::NoBrush);
      cvRoundRect(b, box, 10);
      for (const QPointF stud : {QPointF(-33, -29), QPointF(33, -29), QPointF(-33, 29), QPointF(33, 29)}) {
        cvDisc(b, stud, 3, QColor::fromRgba(0xFFA98D4F));
        cvDisc(b, stud + QPointF(-0.8, -0.8), 1.1, cvAlpha(0xFFFFFAF0, 0.6));
      }
      // The inset sits 2 below the middle of the case, and the device is drawn at y + 2 to match.
      // Move both together.
      const QRectF inset = cvCentred(QPointF(0, 2), 58, 46);
      b.setBrush(QColor::fromRgba(0xFF221A12));
      cvRoundRect(b, inset, 7);
      b.setPen(cvStroke(cvAlpha(0xFFFFF3E0, 0.15), 1.5));
      b.setBrush(Qt::NoBrush);
      cvRoundRect(b, inset.adjusted(1.5, 1.5, -1.5, -1.5), 6);
    });
  }
  for (const CvStation& s : stations) {
    const double x = s.pos.x;
    const double y = s.pos.y;
    // `done` only counts together with `mine`: an id that is done but not among the tasks gets
    // neither glow nor ring.
    const bool mine = !marks.traitor && marks.tasks.contains(s.id);
    const bool done = marks.done.contains(s.id);
    const QRectF box(QPointF(x - 40, y - 36), QPointF(x + 40, y + 36));
    // The margin of 60 leaves room for the blurred glow and the ring, which reach past the case.
    // Testing the bare case would make a glow vanish while part of it was still in view.
    if (!cvInView(p, box.adjusted(-60, -60, 60, 60))) continue;
    // Laid down before the case, which covers its middle and leaves a halo. The alpha runs from
    // 0.14 to 0.42.
    if (mine && !done) stationGlow_.draw(p, box.center(), cvAlpha(0xFFF2C14E, 0.28 + 0.14 * std::sin(5 * tau)));
    cvDrawSprite(p, stationBase_, QPointF(x, y));
    drawStationDevice(p, QPointF(x, y + 2), s.kind, tau);
    if (mine) {
      // Centred 3 outside the case and 4 wide, the ring covers 1 to 5 beyond the edge and so
      // begins where the case's own border ends.
      p.setPen(cvStroke(done ? QColor::fromRgba(0xFF37C871) : QColor::fromRgba(0xFFF2C14E), 4));
      p.setBrush(Qt::NoBrush);
      cvRoundRect(p, box.adjusted(-3, -3, 3, 3), 12);
    }
  }
}

void CvMapObjectPainter::drawStationDevice(QPainter& p, const QPointF& c, const QString& kind, double tau) {
  const double cx = c.x();
  const double cy = c.y();
  if (kind == QLatin1String("wires")) {
    const QRgb colours[] = {0xFFE23B3B, 0xFFF2C14E, 0xFF2E86FF};
    for (int i = 0; i < 3; ++i) {
      const QPointF a(cx - 18, cy - 11 + 11 * i);
      // The right ends are shifted by one row, so the wires cross: rows 0, 1, 2 on the left lead
      // to rows 1, 2, 0 on the right.
      const QPointF b(cx + 18, cy - 11 + 11 * ((i + 1) % 3));
      QPainterPath wire(a);
      wire.quadTo(QPointF(cx, (a.y() + b.y()) / 2 + 5), b);
      p.setPen(cvStroke(cvAlpha(colours[i], 0.9), 2.2));
      p.setBrush(Qt::NoBrush);
      p.drawPath(wire);
      cvDisc(p, a, 3, QColor::fromRgba(colours[i]));
      cvDisc(p, b, 3, QColor::fromRgba(colours[i]));
    }
  } else if (kind == QLatin1String("crank")) {
    // The turn must not leak into the next station, hence the save and restore. At 0.6 radians per
    // unit of `tau` a full turn takes about 10.5.
    p.save();
    p.translate(c);
    p.rotate(cvDegrees(0.6 * tau));
    p.setBrush(Qt::NoBrush);
    p.setPen(cvStroke(QColor::fromRgba(0xFF8C6E42), 4.5));
    p.drawEllipse(QPointF(0, 0), 15, 15);
    p.setPen(cvStroke(QColor::fromRgba(0xFF6E5230), 3));
    // Three diameters give six spokes. Their ends at 13 tuck under no gap, since the rim's stroke
    // starts at 12.75.
    for (const double a : {0.0, M_PI / 3, 2 * M_PI / 3}) {
      p.drawLine(QPointF(-13 * std::cos(a), -13 * std::sin(a)), QPointF(13 * std::cos(a), 13 * std::sin(a)));
    }
    cvDisc(p, QPointF(0, 0), 4, QColor::fromRgba(0xFF4A3822));
    // The handle lies on the rim in the turned coordinates, so it travels round with the wheel.
    cvDisc(p, QPointF(15, 0), 4, QColor::fromRgba(0xFFC9A45C));
    p.restore();
  } else if (kind == QLatin1String("sort")) {
    miniCrate(p, QPointF(cx - 10, cy + 4), 20);
    miniCrate(p, QPointF(cx + 11, cy - 4), 16);
  } else if (kind == QLatin1String("aim")) {
    p.setPen(cvStroke(QColor::fromRgba(0xFF6E5420), 1.5));
    p.setBrush(QColor::fromRgba(0xFFE8DCC0));
    p.drawEllipse(c, 15, 15);
    p.setPen(cvStroke(QColor::fromRgba(0xFFB0432F), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 10, 10);
    cvDisc(p, c, 4, QColor::fromRgba(0xFFB0432F));
  } else {
    // Any kind not named above gets a plain yellow dot.
    cvDisc(p, c, 6, QColor::fromRgba(0xFFF2C14E));
  }
}

void CvMapObjectPainter::miniCrate(QPainter& p, const QPointF& m, double z) {
  const QRectF r = cvCentred(m, z, 0.85 * z);
  p.setPen(cvStroke(QColor::fromRgba(0xFF3C2B18), 1.6));
  p.setBrush(QColor::fromRgba(0xFF6E5230));
  cvRoundRect(p, r, 2.5);
  p.setPen(cvStroke(QColor::fromRgba(0xFF3C2B18), 1.2));
  p.drawLine(r.topLeft() + QPointF(2, 2), r.bottomRight() - QPointF(2, 2));
}

// One `sabotage` flag colours all the panels alike; there is no state per panel.
void CvMapObjectPainter::drawPanels(QPainter& p, const QList<CvPanel>& panels, bool sabotage, double tau) {
  for (const CvPanel& panel : panels) {
    const double x = panel.pos.x;
    const double y = panel.pos.y;
    if (sabotage) panelGlow_.draw(p, QPointF(x, y), cvAlpha(0xFFE23B3B, 0.25 + 0.2 * std::sin(7 * tau)));
    const QRectF box(QPointF(x - 31, y - 31), QPointF(x + 31, y + 31));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 64));
    cvRoundRect(p, box.translated(0, 4), 8);
    p.setBrush(sabotage ? cvVertical(box, 0xFF6E3230, 0xFF48201E) : cvVertical(box, 0xFF4A3E2E, 0xFF322A1E));
    p.setPen(cvStroke(QColor::fromRgba(0xFF221A10), 2));
    cvRoundRect(p, box, 8);
    p.setPen(Qt::NoPen);
    int k = 0;
    // Six stripes of 8 with gaps of 1, starting at -26, -17, -8, 1, 10 and 19 from the centre. The
    // last ends at 27, inside the half width of 31.
    for (double left = x - 26; left < x + 22; left += 9, ++k) {
      p.setBrush(k % 2 == 0 ? QColor::fromRgba(0xFFCFA23C) : QColor::fromRgba(0xFF221A10));
      p.drawRect(QRectF(left, y - 26, 8, 7));
    }
    QPainterPath tri(QPointF(x, y - 8));
    tri.lineTo(x + 13, y + 14);
    tri.lineTo(x - 13, y + 14);
    tri.closeSubpath();
    p.setBrush(sabotage ? QColor::fromRgba(0xFFFF6A5A) : QColor::fromRgba(0xFFCFA23C));
    p.setPen(cvStroke(QColor::fromRgba(0xFF221A10), 1.6));
    p.drawPath(tri);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(0xFF221A10));
    cvRoundRect(p, cvCentred(QPointF(x, y + 3), 3, 9), 1.5);
    p.drawEllipse(QPointF(x, y + 10.5), 1.6, 1.6);
    // The lamp uses the same sine as the glow, so it is bright just while the glow is in the
    // stronger half of its pulse.
    const QColor lamp = !sabotage ? QColor::fromRgba(0xFF7BA84E) : std::sin(7 * tau) > 0 ? QColor::fromRgba(0xFFFF5A4A) : QColor::fromRgba(0xFF5A241E);
    cvDisc(p, QPointF(x + 22, y - 22), 4, lamp);
  }
}

void CvMapObjectPainter::drawEmergency(QPainter& p, const CvVec& at, double tau) {
  const QPointF e(at.x, at.y);
  // The glow pulses, so it stays out of the recorded picture and goes down first, beneath it.
  bellGlow_.draw(p, e, cvAlpha(0xFFFFB25E, 0.14 + 0.06 * std::sin(3 * tau)));
  // The frame and the bell stand still: one picture, laid down each frame.
  if (bell_.image.isNull() || bellRatio_ != cvPixelRatio(p)) {
    bellRatio_ = cvPixelRatio(p);
      bell_ = cvRecordSprite(QRectF(-50, -36, 100, 78), bellRatio_, [](QPainter& b) {
      b.setPen(cvStroke(QColor::fromRgba(0xFF221E18), 2));
      b.setBrush(QColor::fromRgba(0xFF3A342C));
      b.drawEllipse(cvCentred(QPointF(0, 22), 96, 34));
      b.setPen(Qt::NoPen);
      b.setBrush(QColor::fromRgba(0xFF4A3520));
      cvRoundRect(b, cvCentred(QPointF(-27, -2), 8, 56), 3);
      cvRoundRect(b, cvCentred(QPointF(27, -2), 8, 56), 3);
      b.setBrush(QColor::fromRgba(0xFF5A4529));
      cvRoundRect(b, cvCentred(QPointF(0, -30), 70, 9), 4);
      b.setPen(cvStroke(QColor::fromRgba(0xFF9A7A4A), 3));
      b.drawLine(QPointF(0, -26), QPointF(0, -20));
      // The outline ends on its starting point, so the shape is closed without a separate call.
      QPainterPath bell(QPointF(-12, -12));
      bell.quadTo(QPointF(0, -24), QPointF(12, -12));
      bell.quadTo(QPointF(13, -2), QPointF(17, 5));
      bell.lineTo(QPointF(-17, 5));
      bell.quadTo(QPointF(-13, -2), QPointF(-12, -12));
      QRadialGradient gold(QPointF(-5.4, -15), 18);
      gold.setColorAt(0, QColor::fromRgba(0xFFF2D588));
      gold.setColorAt(1, QColor::fromRgba(0xFFA8823C));
      b.setBrush(gold);
      b.setPen(cvStroke(QColor::fromRgba(0xFF6E5420), 2));
      b.drawPath(bell);
      b.setPen(Qt::NoPen);
      b.setBrush(QColor::fromRgba(0xFF8A6A2C));
      b.drawEllipse(cvCentred(QPointF(0, 5), 34, 7));
      cvDisc(b, QPointF(0, 9), 3.5, QColor::fromRgba(0xFF54401C));
    });
  }
  cvDrawSprite(p, bell_, e);
}

void CvMapObjectPainter::drawVents(QPainter& p, const QList<CvVent>& vents) {
  for (const CvVent& v : vents) CvCharacterPainter::drawHatch(p, v.pos, 54);
}

void CvMapObjectPainter::drawFireFlames(QPainter& p, double tau) {
  const QPointF f(kCvCampFire.x, kCvCampFire.y);
  // Two sines of different speed make the flicker look uneven. `g` stays within -0.8 and 0.8, so
  // the outer flame is 26 to 34 wide.
  const double g = 0.5 * std::sin(9 * tau) + 0.3 * std::sin(23 * tau);
  p.setPen(Qt::NoPen);
  p.setBrush(cvAlpha(0xFFFF7A26, 0.8));
  p.drawEllipse(cvCentred(f + QPointF(0, -10), 30 + 5 * g, 42 + 9 * g));
  p.setBrush(QColor::fromRgba(0xFFFFC24D));
  p.drawEllipse(cvCentred(f + QPointF(2 * g, -12), 17, 26 + 5 * g));
  p.setBrush(QColor::fromRgba(0xFFFFF0B8));
  p.drawEllipse(cvCentred(f + QPointF(0, -12), 8, 13 + 3 * g));
  for (int k = 0; k < 3; ++k) {
    // Each spark climbs 46 per unit of `tau` and starts again after 74. The 33 spaces them out: at
    // `tau` 0 they stand at 0, 33 and 66. The alpha falls to 0 at the top, so none is seen to
    // vanish.
    const double r = std::fmod(46 * tau + 33 * k, 74.0);
    p.setBrush(cvAlpha(0xFFFFB25E, 0.8 * (1 - r / 74)));
    // 1200 is the x of `kCvCampFire` and 778 lies 22 above its y, so these numbers must change
    // along with that constant.
    p.drawEllipse(QPointF(1200 + 10 * std::sin(3 * tau + 2.1 * k), 778 - r), 1.8, 1.8);
  }
  // The gradient reaches full transparency at 120, the radius of the ellipse it fills, so the
  // light has no visible rim.
  QRadialGradient glow(f, 120);
  glow.setColorAt(0, cvAlpha(0xFFFF9440, 0.1 + 0.04 * g));
  glow.setColorAt(1, cvAlpha(0xFFFF9440, 0));
  p.setBrush(glow);
  p.drawEllipse(f, 120, 120);
}

void CvMapObjectPainter::drawLanternFlicker(QPainter& p, double tau) {
  cvLights(p, campLanternPosts(), 7, 1.7, 3.2, 12, tau);
}

// Slightly slower than the camp's lights and hung lower: the spot at (1060, 660) shines at (1060,
// 650).
void CvMapObjectPainter::drawBazaarLanternFlicker(QPainter& p, double tau) {
  cvLights(p, bazaarLampSpots(), 6, 2.1, 3, 10, tau);
}

}  // namespace tavrune
