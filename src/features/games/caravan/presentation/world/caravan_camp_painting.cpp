// The camp's painting: paths, the five zone floors, the props, the tints,
// the lantern posts and the zone labels, all at fixed places of the world.
#include "features/games/caravan/presentation/world/caravan_draw_kit.h"
#include "features/games/caravan/presentation/world/caravan_map_objects.h"
#include "features/games/caravan/presentation/world/caravan_props.h"
#include "features/games/caravan/presentation/world/caravan_world_painting.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace tavrune::cvpaint {

namespace {

QColor campFaint(int r, int g, int b, double opacity) {
  QColor c(r, g, b);
  c.setAlphaF(std::clamp(opacity, 0.0, 1.0));
  return c;
}

void campLine(QPainter& p, const QPointF& a, const QPointF& b, double w, QRgb colour,
              Qt::PenCapStyle cap = Qt::FlatCap) {
  p.setPen(cvStroke(QColor::fromRgba(colour), w, cap));
  p.drawLine(a, b);
}

// Lays one wide, faint band per path and then two darker ruts, 13 to either side of its middle
// line. Only the ruts' coordinates carry that offset, so moving a path means changing both.
void campPaths(QPainter& p) {
  campLine(p, QPointF(70, 800), QPointF(2330, 800), 46, 0x0AFFE2B0, Qt::RoundCap);
  campLine(p, QPointF(1200, 70), QPointF(1200, 1530), 46, 0x0AFFE2B0, Qt::RoundCap);
  for (const double y : {787.0, 813.0}) campLine(p, QPointF(70, y), QPointF(2330, y), 6, 0x22140D06, Qt::RoundCap);
  for (const double x : {1187.0, 1213.0}) campLine(p, QPointF(x, 70), QPointF(x, 1530), 6, 0x22140D06, Qt::RoundCap);
}

void floorBazaar(QPainter& p, const QRectF& z) {
  p.fillRect(z, QColor::fromRgba(0x0F8C5A34));
  CvScatter rng(23);
  p.setPen(Qt::NoPen);
  int row = 0;
  // The limits keep whole stones inside the zone: a stone 32 high starts more than 34 above the
  // bottom, and one 42 wide more than 44 from the right edge. That is why no clip is needed here.
  for (double y = z.top() + 14; y < z.bottom() - 34; y += 40, ++row) {
    for (double x = z.left() + 10 + (row % 2 ? 24 : 0); x < z.right() - 44; x += 48) {
      p.setBrush(campFaint(255, 226, 190, 0.03 + 0.05 * rng.draw()));
      cvRoundRect(p, QRectF(x, y, 42, 32), 10);
    }
  }
}

// The fixed seed scatters the straw the same way at each painting.
void floorStable(QPainter& p, const QRectF& z) {
  p.fillRect(z, QColor::fromRgba(0x12AF8A4A));
  CvScatter rng(31);
  p.setPen(cvStroke(QColor::fromRgba(0x22D8B45A), 2, Qt::RoundCap));
  for (int i = 0; i < 220; ++i) {
    // Straws start at least 20 inside the zone and are at most 20 long for draws between 0 and 1,
    // so they do not stick out.
    const double x = z.left() + 20 + rng.draw() * (z.width() - 40);
    const double y = z.top() + 20 + rng.draw() * (z.height() - 40);
    const double a = rng.draw() * M_PI;
    const double len = 8 + 12 * rng.draw();
    p.drawLine(QPointF(x, y), QPointF(x + std::cos(a) * len, y + std::sin(a) * len));
  }
  p.setPen(cvStroke(QColor::fromRgba(0x26000000), 3));
  for (int i = 0; i < 8; ++i) {
    // These marks use fixed world coordinates rather than the zone's, so they would stay behind if
    // the zone moved.
    const double x = 2160 + 150 * rng.draw();
    const double y = 300 + 220 * rng.draw();
    cvArc(p, QPointF(x, y), 5.5, 0.15 * M_PI, 0.7 * M_PI);
  }
}

void floorStore(QPainter& p, const QRectF& z) {
  p.fillRect(z, QColor::fromRgba(0x14513A22));
  int n = 0;
  // Each pass draws the lower edge of one board, a dark line with a light one just beneath it.
  for (double y = z.top() + 44; y < z.bottom(); y += 44, ++n) {
    campLine(p, QPointF(z.left(), y), QPointF(z.right(), y), 2, 0x30000000);
    campLine(p, QPointF(z.left(), y + 1.5), QPointF(z.right(), y + 1.5), 1, 0x0DFFE9C0);
    // Joints move 120 to the right with each board and repeat after three: they begin at 90, 210,
    // 330 and then 90 again. Each joint spans the board above the line just drawn.
    for (double x = z.left() + 90 + 120 * (n % 3); x < z.right() - 20; x += 340) {
      campLine(p, QPointF(x, y - 44), QPointF(x, y), 2, 0x30000000);
    }
  }
  CvScatter rng(41);
  p.setPen(cvStroke(QColor::fromRgba(0x12000000), 1.6, Qt::RoundCap));
  for (int i = 0; i < 70; ++i) {
    // The margin of 60 leaves space for the longest scratch: it starts 40 before the right edge
    // and is at most 32 long.
    const double x = z.left() + 20 + rng.draw() * (z.width() - 60);
    const double y = z.top() + 8 + rng.draw() * (z.height() - 16);
    const double len = 14 + 18 * rng.draw();
    p.drawLine(QPointF(x, y), QPointF(x + len, y));
  }
}

void floorForge(QPainter& p, const QRectF& z) {
  p.fillRect(z, QColor::fromRgba(0x14201826));
  p.setPen(cvStroke(QColor::fromRgba(0x2E000000), 2.5));
  for (double x = z.left() + 120; x < z.right(); x += 120) p.drawLine(QPointF(x, z.top()), QPointF(x, z.bottom()));
  for (double y = z.top() + 100; y < z.bottom(); y += 100) p.drawLine(QPointF(z.left(), y), QPointF(z.right(), y));
  cvDisc(p, QPointF(2255, 1090), 70, QColor::fromRgba(0x33000000));
  CvScatter rng(53);
  for (int i = 0; i < 46; ++i) {
    const double a = rng.draw() * 2 * M_PI;
    const double d = rng.draw() * 180;
    // Embers scatter around a fixed point in a flattened circle, up to 180 sideways and 144 up or
    // down.
    const QPointF at(2255 + std::cos(a) * d, 1090 + std::sin(a) * d * 0.8);
    // An ember outside the zone is dropped before its size and opacity are drawn, so it uses up
    // two draws instead of four. Changing the zone's bounds can therefore rearrange the embers
    // that follow.
    if (!(at.x() >= z.left() && at.x() < z.right() && at.y() >= z.top() && at.y() < z.bottom())) continue;
    const double r = 1.2 + 1.6 * rng.draw();
    const double o = 0.08 + 0.16 * rng.draw();
    cvDisc(p, at, r, campFaint(255, 122, 48, o));
  }
}

void floorPlaza(QPainter& p, const QRectF& z) {
  const QPointF c = z.center();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(0x0FFFD9A0));
  p.drawEllipse(cvCentred(c, 1060, 430));
  p.setPen(cvStroke(QColor::fromRgba(0x14000000), 5));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(cvCentred(c, 980, 380));
  for (int i = 0; i < 26; ++i) {
    const double a = i * 2 * M_PI / 26;
    // The 26 dots follow an ellipse with half-axes 520 and 208, between the ring at 490 by 190 and
    // the edge of the filled area at 530 by 215.
    cvDisc(p, QPointF(c.x() + 520 * std::cos(a), c.y() + 208 * std::sin(a)), 4.5, QColor::fromRgba(0x26FFE9C8));
  }
}

// The floor is picked by the zone's label text, so renaming a zone here or in the map alone loses
// its floor. A label with no match gets none, though campWorld still tints and names that zone.
void campZoneFloors(QPainter& p) {
  for (const CvZone& z : campZones()) {
    const QRectF r(QPointF(z.left, z.top), QPointF(z.right, z.bottom));
    if (z.label == QLatin1String("PAZAR")) floorBazaar(p, r);
    else if (z.label == QLatin1String("AHIR")) floorStable(p, r);
    else if (z.label == QLatin1String("AMBAR")) floorStore(p, r);
    else if (z.label == QString::fromUtf8("ATÖLYE")) floorForge(p, r);
    else if (z.label == QLatin1String("MEYDAN")) floorPlaza(p, r);
  }
}

void campDecor(QPainter& p) {
  using namespace cvprops;
  rug(p, {330, 300}, QColor::fromRgba(0xFF8C3A32), 240, 170, 0.04);
  rug(p, {520, 180}, QColor::fromRgba(0xFF2F6B66), 120, 90, -0.1);
  stall(p, {230, 96}, QColor::fromRgba(0xFFB0432F));
  stall(p, {470, 96}, QColor::fromRgba(0xFF2F6B66));
  sack(p, {100, 470});
  sack(p, {128, 490});
  sack(p, {115, 445});
  urn(p, {575, 460});
  urn(p, {578, 505});
  hay(p, {1850, 130}, 0.08);
  hay(p, {1928, 168}, -0.14);
  rug(p, {2075, 118}, QColor::fromRgba(0xFF7A5230), 100, 70, 0.12);
  // The trough, rope coil, anvil and coal pile get no position from this list, so they cannot be
  // moved from here.
  trough(p);
  crate(p, {105, 1090}, 62);
  crate(p, {150, 1062}, 40, 0.14);
  barrel(p, {196, 1102});
  barrel(p, {100, 1482});
  barrel(p, {150, 1498});
  ropeCoil(p);
  sack(p, {580, 1080});
  sack(p, {556, 1102});
  anvil(p);
  barrel(p, {2205, 1072}, true);
  coalPile(p);
  wheel(p, {1850, 1500}, 19);
  rug(p, {1200, 1005}, QColor::fromRgba(0xFF8C3A32), 230, 130);
  rug(p, {980, 690}, QColor::fromRgba(0xFF2F6B66), 120, 84, 0.16);
  rug(p, {1428, 902}, QColor::fromRgba(0xFFA8823C), 120, 84, -0.12);
  urn(p, {1122, 912});
  urn(p, {1280, 912});
  wagon(p, {900, 112});
  wagon(p, {1560, 1492});
  for (const QPointF b : {QPointF(680, 1490), QPointF(1710, 105), QPointF(70, 990), QPointF(2330, 980)}) bush(p, b);
}

// Built from the ground up: light pool, shadow, pole, lamp body, flame and cap. The pole's top
// reaches 9 above the spot and the body's lower end is at 3.5, so the body has to come later to
// hide the pole's end.
void campPosts(QPainter& p) {
  for (const CvVec& at : campLanternPosts()) {
    const QPointF c(at.x, at.y);
    QRadialGradient pool(c, 95);
    pool.setColorAt(0, QColor::fromRgba(0x2EFFB25E));
    pool.setColorAt(1, QColor::fromRgba(0x00FFB25E));
    p.setPen(Qt::NoPen);
    p.setBrush(pool);
    p.drawEllipse(c, 95, 95);
    p.setBrush(QColor::fromRgba(0x4D000000));
    p.drawEllipse(cvCentred(c + QPointF(0, 16), 18, 7));
    p.setBrush(QColor::fromRgba(0xFF3C2E1C));
    p.drawRect(cvCentred(c + QPointF(0, 4), 5, 26));
    const QRectF body = cvCentred(c + QPointF(0, -12), 15, 17);
    p.setBrush(QColor::fromRgba(0xFF54402A));
    cvRoundRect(p, body, 4);
    p.setBrush(QColor::fromRgba(0xFFFFB25E));
    cvRoundRect(p, body.adjusted(2.5, 2.5, -2.5, -2.5), 3);
    p.setBrush(QColor::fromRgba(0xFF3C2E1C));
    p.drawRect(cvCentred(c + QPointF(0, -21.5), 9, 3));
  }
}

}  // namespace

// The order decides what gets tinted. The zone colours go over floors and props to blend them
// together, while the lantern posts and labels come afterwards and keep their own colours.
void campWorld(QPainter& p) {
  campPaths(p);
  campZoneFloors(p);
  campDecor(p);
  for (const CvZone& z : campZones()) {
    p.fillRect(QRectF(QPointF(z.left, z.top), QPointF(z.right, z.bottom)), QColor::fromRgba(z.tint));
  }
  campPosts(p);
  for (const CvZone& z : campZones()) label(p, z.label, QPointF(z.labelAt.x, z.labelAt.y), 44, 10);
}

// Only the centre of the wall is used; the pit's size is fixed whatever the wall measures.
void firePitBase(QPainter& p, const QRectF& wall) {
  const QPointF c = wall.center();
  QRadialGradient glow(c, 150);
  glow.setColorAt(0, QColor::fromRgba(0x30FF9440));
  glow.setColorAt(1, QColor::fromRgba(0x00FF9440));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(c, 150, 150);
  cvDisc(p, c, 58, QColor::fromRgba(0xFF17110B));
  p.setPen(cvStroke(QColor::fromRgba(0x66000000), 3));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, 58, 58);
  CvScatter rng(67);
  for (int i = 0; i < 12; ++i) {
    const double a = i * 2 * M_PI / 12;
    // Stones sit every 30 degrees at a distance of 72. With a radius of 10 to 13 their inner edge
    // is at least 59 from the centre, just outside the dark disc of 58.
    const QPointF s(c.x() + 72 * std::cos(a), c.y() + 72 * std::sin(a));
    const double r = 10 + 3 * rng.draw();
    cvDisc(p, s, r, QColor::fromRgba(0xFF4A443A));
    // A small light disc, shifted up and to the left, makes the stone look round.
    cvDisc(p, s + QPointF(-2, -2), r / 2, QColor::fromRgba(0x26FFF3DC));
  }
  for (const double turn : {0.4, 1.6, 2.7}) {
    // Each log is drawn around the origin after moving there and turning, so all three cross at
    // the pit's centre. Restoring in each pass keeps the turns from adding up.
    p.save();
    p.translate(c);
    p.rotate(cvDegrees(turn));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(0xFF3A2A18));
    cvRoundRect(p, QRectF(-33, -5.5, 66, 11), 5);
    cvDisc(p, QPointF(33, 0), 5, QColor::fromRgba(0xFF6E5230));
    p.restore();
  }
}

}  // namespace tavrune::cvpaint
