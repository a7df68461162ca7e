/*
 * Draws the pool table, its balls and the aim in table units, where the cloth is 2000 by 1000 with
 * its origin at the top left, and scales them to the view with poolFit(). The costly parts are
 * kept as images: the table for one view size and pixel ratio, the ball sprites and the cue's
 * shadow for one scale and ratio. paint() remakes those that no longer match, puts table and balls
 * together in frame_, lets drawAim() add the aim when there is a cue ball, and then draws that
 * image on the target.
 */
#include "features/games/pool/presentation/pool_table_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

#include "features/games/pool/domain/pool_table.h"
#include "features/games/pool/presentation/pool_palette.h"
#include "shared/drawing/drawn_once.h"
#include "shared/drawing/pooled_paint.h"
#include "shared/widgets/branding/soft_blur.h"

namespace tavrune {

namespace {

constexpr double kR = pool::kBallRadius;
// The frame stands 58 units out from the cloth on each side (2000 + 2 * 58 = 2116) and the
// cushions 28, which leaves a band of wood 30 wide between them.
constexpr QRectF kFrame(-58, -58, 2116, 1116);
constexpr QRectF kCushions(-28, -28, 2056, 1056);
constexpr QRectF kCloth(0, 0, 2000, 1000);
// A ball's sprite spans this far round its centre (the shadow included).
constexpr double kSpriteHalf = 40;
// The cue stick's shadow lies along +x from the tip, in table units.
constexpr double kStickLength = 540;
// Empty margin round the stick in its shadow image, so that the blur can fade out before the
// image's edge cuts it.
constexpr double kStickShadowPad = 16;

QColor poolArgb(QRgb c) { return QColor::fromRgba(c); }

// A vector shorter than 1e-6 gives the null point instead of a division by almost zero; drawAim()
// tests for that result.
QPointF poolUnit(QPointF v) {
  const double l = std::hypot(v.x(), v.y());
  return l < 1e-6 ? QPointF() : v / l;
}

// A four-sided strip from a to b. wa and wb are half widths and n must be a unit vector across the
// strip, so 5 and 12 give ends 10 and 24 wide.
QPolygonF poolTaper(QPointF a, QPointF b, double wa, double wb, QPointF n) {
  return QPolygonF({a + wa * n, b + wb * n, b - wb * n, a - wa * n});
}

void poolWoodGrain(QPainter& p) {
  p.save();
  QPainterPath clip;
  clip.addRoundedRect(kFrame, 44, 44);
  p.setClipPath(clip);
  // The fixed seed repeats the same grain each time the table is remade, so a resize does not
  // reshuffle the wood. Adding or reordering random draws below changes the whole pattern.
  QRandomGenerator random(7);
  for (int i = 0; i < 34; ++i) {
    const double y0 = -58 + random.generateDouble() * 1116;
    const double a = 3 + random.generateDouble() * 5;
    QPainterPath stroke(QPointF(-58, y0));
    // Each step is one curve 130 long, bent up or down at random. A quadratic curve reaches half
    // way to its control point, so the bend is 1.5 to 4 units for an `a` of 3 to 8. The last curve
    // runs past the frame's right edge and the clip trims it.
    for (double x = -58; x < 2058; x += 130) {
      const double side = random.bounded(2) == 0 ? a : -a;
      stroke.quadTo(QPointF(x + 65, y0 + side), QPointF(x + 130, y0));
    }
    p.setPen(QPen(random.bounded(2) == 0 ? poolArgb(0x10FFDDAA) : poolArgb(0x14201008), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stroke);
  }
  p.restore();
}

void poolClothWeave(QPainter& p) {
  p.save();
  p.setClipRect(kCloth);
  const QPen light(poolArgb(0x05FFFFFF), 2);
  const QPen dark(poolArgb(0x06000000), 2);
  // Each line moves 1000 sideways over the cloth's height, so the starts go back to -1000; from 0
  // on, the light lines would leave the lower left corner bare and the dark ones the upper left.
  for (double x = -1000; x < 2000; x += 28) {
    p.setPen(light);
    p.drawLine(QPointF(x, 0), QPointF(x + 1000, 1000));
    p.setPen(dark);
    p.drawLine(QPointF(x + 1000, 0), QPointF(x, 1000));
  }
  p.restore();
}

void poolPockets(QPainter& p) {
  for (const QPointF& c : pool::kPockets) {
    QRadialGradient surround(c, 59);
    surround.setColorAt(0, poolArgb(0xFF2A1608));
    surround.setColorAt(0.55, poolArgb(0xFF2A1608));
    surround.setColorAt(1, poolArgb(0xFF170B03));
    p.setPen(Qt::NoPen);
    p.setBrush(surround);
    p.drawEllipse(c, 59, 59);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(poolArgb(0x4DC9A36B), 3));
    p.drawEllipse(c, 51, 51);
    // The centre sits 3 units low, so the lighter rim shows more at the top: the hole's top edge
    // is 50 from it, past the radius of 47, and the bottom edge only 44.
    QRadialGradient hole(c + QPointF(0, 3), 47);
    hole.setColorAt(0, Qt::black);
    hole.setColorAt(0.62, Qt::black);
    hole.setColorAt(1, poolArgb(0xFF101319));
    p.setPen(Qt::NoPen);
    p.setBrush(hole);
    p.drawEllipse(c, 47, 47);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(poolArgb(0x1AFFFFFF), 1.5));
    p.drawEllipse(c, 44, 44);
  }
}

void poolDiamond(QPainter& p, QPointF c) {
  p.save();
  p.translate(c);
  p.rotate(45);
  const QRectF sq(-5.5, -5.5, 11, 11);
  p.setPen(Qt::NoPen);
  p.setBrush(poolArgb(0x40000000));
  // The offset is turned by the 45 degrees as well, so on the table the shadow falls almost
  // straight down, about 1.8 units.
  p.drawRect(sq.translated(1, 1.5));
  QLinearGradient g(sq.topLeft(), sq.bottomRight());
  g.setColorAt(0, poolArgb(0xFFFDF6E3));
  g.setColorAt(1, poolArgb(0xFFCEBD96));
  p.setBrush(g);
  p.drawRect(sq);
  p.restore();
}

void poolDiamonds(QPainter& p) {
  // 43 lies midway between the cushions' edge at 28 and the frame's at 58, which centres the marks
  // on the wood; 1043 and 2043 mirror it on the far sides.
  for (double x : {250, 500, 750, 1250, 1500, 1750}) {
    poolDiamond(p, QPointF(x, -43));
    poolDiamond(p, QPointF(x, 1043));
  }
  for (double y : {250, 500, 750}) {
    poolDiamond(p, QPointF(-43, y));
    poolDiamond(p, QPointF(2043, y));
  }
}

void poolOutline(QPainter& p, const QRectF& r, double radius, const QColor& c, double width) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(c, width));
  p.drawRoundedRect(r, radius, radius);
}

}  // namespace

// Paints from back to front in table units, so the caller sets the offset and scale first. Pockets
// and diamonds come last: the pockets must cover the cloth and cushions beneath them, and the
// vignette must not darken either. The painter's pen, brush and antialiasing hint are left
// changed.
void paintPoolTable(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient wood(kFrame.topLeft(), kFrame.bottomRight());
  wood.setColorAt(0, poolArgb(0xFF6B4526));
  wood.setColorAt(0.32, poolArgb(0xFF7E5530));
  wood.setColorAt(0.75, poolArgb(0xFF4E3018));
  wood.setColorAt(1, poolArgb(0xFF3A2210));
  p.setPen(Qt::NoPen);
  p.setBrush(wood);
  p.drawRoundedRect(kFrame, 44, 44);
  poolWoodGrain(p);
  // A pen is centred on its outline, so this light line covers 1.25 to 3.75 units in from the
  // edge, and the dark one after it ends at 1.25: they meet without overlapping.
  poolOutline(p, kFrame.adjusted(2.5, 2.5, -2.5, -2.5), 44, poolArgb(0x2EFFE7C4), 2.5);
  poolOutline(p, kFrame.adjusted(0.5, 0.5, -0.5, -0.5), 44, poolArgb(0x59000000), 1.5);
  // Grown by half the pen's width, the line lies wholly outside the cushions, on the wood.
  poolOutline(p, kCushions.adjusted(-2, -2, 2, 2), 20, poolArgb(0x66000000), 4);
  QLinearGradient cushion(kCushions.topLeft(), kCushions.bottomLeft());
  cushion.setColorAt(0, poolArgb(0xFF1E7A45));
  cushion.setColorAt(0.5, poolArgb(0xFF15653A));
  cushion.setColorAt(1, poolArgb(0xFF0F5230));
  p.setPen(Qt::NoPen);
  p.setBrush(cushion);
  p.drawRoundedRect(kCushions, 20, 20);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(poolArgb(0x24FFFFFF), 3));
  p.drawRect(kCloth.adjusted(-4, -4, 4, 4));
  p.setPen(Qt::NoPen);
  p.setBrush(poolArgb(0xFF1E8A4F));
  p.drawRect(kCloth);
  QLinearGradient sheen(kCloth.topLeft(), kCloth.bottomRight());
  sheen.setColorAt(0, poolArgb(0x21FFFFFF));
  sheen.setColorAt(0.45, Qt::transparent);
  sheen.setColorAt(1, poolArgb(0x26000000));
  p.setBrush(sheen);
  p.drawRect(kCloth);
  poolClothWeave(p);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(poolArgb(0x3B000000), 3));
  p.drawRect(kCloth.adjusted(1.5, 1.5, -1.5, -1.5));
  p.setPen(QPen(poolArgb(0x17FFFFFF), 2.5));
  p.drawLine(QPointF(500, 2), QPointF(500, 998));
  p.setPen(Qt::NoPen);
  p.setBrush(poolArgb(0x40FFFFFF));
  p.drawEllipse(QPointF(500, 500), 5, 5);
  p.drawEllipse(QPointF(1500, 500), 5, 5);
  p.setBrush(poolArgb(0x26FFFFFF));
  p.drawEllipse(QPointF(1000, 500), 3.5, 3.5);
  // The darkening starts 468 units from the centre (0.6 * 780) and is full at 780; beyond that the
  // gradient holds its last colour, so the cloth's ends and corners are evenly dark.
  QRadialGradient vignette(kCloth.center(), 780);
  vignette.setColorAt(0, Qt::transparent);
  vignette.setColorAt(0.6, Qt::transparent);
  vignette.setColorAt(1, poolArgb(0x3D000000));
  p.setBrush(vignette);
  p.drawRect(kCloth);
  poolPockets(p);
  poolDiamonds(p);
}

// Paints ball `id` round the origin in table units, without its shadow; makeSprites() moves the
// origin to the sprite's centre. Ball 0 is plain ivory, 1 to 8 are filled with their colour, and
// higher ids are ivory with a coloured band cut to the circle.
void paintPoolBall(QPainter& p, int id) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QColor colour = poolArgb(pool::ballColour(id));
  if (id == 0 || id > 8) {
    p.setBrush(poolArgb(pool::kIvory));
    p.drawEllipse(QPointF(), kR, kR);
  }
  if (id > 8) {
    p.save();
    QPainterPath clip;
    clip.addEllipse(QPointF(), kR, kR);
    p.setClipPath(clip);
    p.setBrush(colour);
    p.drawRect(QRectF(-kR, -kR * 0.58, 2 * kR, kR * 1.16));
    p.restore();
  } else if (id >= 1) {
    p.setBrush(colour);
    p.drawEllipse(QPointF(), kR, kR);
  }
  if (id != 0) {
    p.setBrush(poolArgb(pool::kIvory));
    p.setPen(QPen(poolArgb(0x26000000), 1.2));
    p.drawEllipse(QPointF(), kR * 0.46, kR * 0.46);
    QFont f = p.font();
    // Two digits need the smaller size to fit the same disc.
    f.setPixelSize(id < 10 ? 16 : 13);
    f.setWeight(QFont::ExtraBold);
    p.setFont(f);
    p.setPen(poolArgb(0xFF10131A));
    p.drawText(QRectF(-kR * 0.46, -kR * 0.46, kR * 0.92, kR * 0.92), Qt::AlignCenter, QString::number(id));
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(poolArgb(0x30C23B3B));
    p.drawEllipse(QPointF(6, 4), 2.6, 2.6);
  }
  // The light comes from the upper left. White fades out about 22.8 units from that point (0.45 *
  // 50.6) and black deepens from there, so the far rim is darkest. Painted after the number, the
  // shading falls on the disc too.
  QRadialGradient shade(QPointF(-8.8, -9.9), 50.6);
  shade.setColorAt(0, poolArgb(0x73FFFFFF));
  shade.setColorAt(0.45, poolArgb(0x00FFFFFF));
  shade.setColorAt(0.85, poolArgb(0x4D000000));
  shade.setColorAt(1, poolArgb(0x87000000));
  p.setPen(Qt::NoPen);
  p.setBrush(shade);
  p.drawEllipse(QPointF(), kR, kR);
  p.setBrush(poolArgb(0xE6FFFFFF));
  p.drawEllipse(QPointF(-7.48, -7.92), 2.86, 2.86);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(poolArgb(0x30000000), 1.4));
  p.drawEllipse(QPointF(), kR, kR);
}

// Frees the images and clears what they were made for. The null table and the scale of 0 make the
// next paint() build them again.
void PoolTablePainter::drop() {
  table_ = QImage();
  frame_ = QImage();
  tableFor_ = QSize();
  for (QImage& s : sprites_) s = QImage();
  spritesScale_ = 0;
  cueShadow_ = QImage();
}

// Makes the table image in device pixels but paints it in view units: a view of 800 by 400 at
// ratio 2 gives 1600 by 800 pixels. The size and ratio are stored with it, for paint() to compare.
void PoolTablePainter::makeTable(QSize view, qreal ratio) {
  const PoolFit fit = poolFit(view.width(), view.height());
  QImage out(view * ratio, QImage::Format_ARGB32_Premultiplied);
  out.setDevicePixelRatio(ratio);
  out.fill(poolArgb(pool::kAroundTable));
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  // The drop shadow, blurred at a quarter of the size (it is soft anyway).
  const double q = 0.25;
  // At least one pixel each way, because a view 1 wide would round to 0 at a quarter of the size,
  // and a null image cannot be painted on.
  QImage shadow((QSizeF(view) * q).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  shadow.fill(Qt::transparent);
  {
    QPainter s(&shadow);
    s.setRenderHint(QPainter::Antialiasing);
    s.scale(q, q);
    s.translate(fit.offset);
    s.scale(fit.scale, fit.scale);
    s.setPen(Qt::NoPen);
    s.setBrush(QColor(0, 0, 0, 115));
    s.drawRoundedRect(kFrame.adjusted(-8, -8, 8, 8), 52, 52);
  }
  // The blur is 22 table units turned into this small image's pixels: at scale 0.4 that is 22 *
  // 0.4 * 0.25 = 2.2.
  shadow = softBlur(shadow, std::max(0.5, 22 * fit.scale * q));
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(QPointF(), QSizeF(view)), shadow);
  p.translate(fit.offset);
  p.scale(fit.scale, fit.scale);
  paintPoolTable(p);
  // Ended before the copy, since copying an image that is still being painted on duplicates its
  // pixels instead of sharing them.
  p.end();
  table_ = out;
  tableFor_ = view;
  tableRatio_ = ratio;
}

void PoolTablePainter::makeSprites(double scale, qreal ratio) {
  // Rounded up so that the sprite's edge is not cut: at scale 0.4 and ratio 2, 2 * 40 * 0.4 * 2
  // gives 64 pixels.
  const int px = static_cast<int>(std::ceil(2 * kSpriteHalf * scale * ratio));
  for (int id = 0; id < pool::kBallCount; ++id) {
    QImage shadow(px, px, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
      QPainter s(&shadow);
      s.setRenderHint(QPainter::Antialiasing);
      s.scale(scale * ratio, scale * ratio);
      s.translate(kSpriteHalf, kSpriteHalf);
      s.setPen(Qt::NoPen);
      s.setBrush(poolArgb(0x66000000));
      s.drawEllipse(QPointF(2.5, 4.0), kR * 1.075, kR * 0.95);
    }
    // Only the shadow is blurred; the ball is painted on the result afterwards and stays sharp.
    QImage sprite = softBlur(shadow, std::max(0.5, 3.5 * scale * ratio));
    {
      QPainter b(&sprite);
      b.scale(scale * ratio, scale * ratio);
      b.translate(kSpriteHalf, kSpriteHalf);
      paintPoolBall(b, id);
    }
    // Set after painting, because the painters above already scale by the ratio themselves; set
    // earlier, it would be applied twice.
    sprite.setDevicePixelRatio(ratio);
    sprites_[id] = sprite;
  }
  // The stick's shadow along +x, from its tip to its butt.
  const double w = (kStickLength + 2 * kStickShadowPad) * scale * ratio;
  // 24 is the butt's full width, twice the half width of 12 used below. drawAim() stretches this
  // image over a rectangle of the same measures in table units, so the two must change together.
  const double h = (24 + 2 * kStickShadowPad) * scale * ratio;
  QImage stick(std::max(1, static_cast<int>(w)), std::max(1, static_cast<int>(h)), QImage::Format_ARGB32_Premultiplied);
  stick.fill(Qt::transparent);
  {
    QPainter s(&stick);
    s.setRenderHint(QPainter::Antialiasing);
    s.scale(scale * ratio, scale * ratio);
    s.translate(kStickShadowPad, kStickShadowPad + 12);
    s.setPen(Qt::NoPen);
    s.setBrush(poolArgb(0x30000000));
    s.drawPolygon(poolTaper(QPointF(0, 0), QPointF(kStickLength, 0), 5, 12, QPointF(0, 1)));
  }
  cueShadow_ = softBlur(stick, std::max(0.5, 4 * scale * ratio));
  cueShadow_.setDevicePixelRatio(ratio);
  spritesScale_ = scale;
  spritesRatio_ = ratio;
}

void PoolTablePainter::paint(QPainter& p, const PoolTableFrame& frame, QSize view) {
  const qreal ratio = paintRatio(p);
  if (view.isEmpty()) return;
  // A new ratio alone, as when the window moves to another screen, also calls for a new table.
  if (table_.isNull() || tableFor_ != view || tableRatio_ != ratio) makeTable(view, ratio);
  const PoolFit fit = poolFit(view.width(), view.height());
  if (spritesScale_ != fit.scale || spritesRatio_ != ratio) makeSprites(fit.scale, ratio);
  if (frame_.size() != table_.size()) {
    frame_ = QImage(table_.size(), QImage::Format_ARGB32_Premultiplied);
    frame_.setDevicePixelRatio(ratio);
  }
  paintOnPool([&] {
    QPainter on(&frame_);
    // Source mode replaces the last frame's pixels, so frame_ needs no clearing. The balls then
    // need SourceOver, or the clear parts of their sprites would punch holes in the table.
    on.setCompositionMode(QPainter::CompositionMode_Source);
    on.drawImage(QPointF(), table_);
    on.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const PoolBall& b : frame.balls) {
      // The id indexes sprites_, so one outside the range must not get past here.
      if (!pool::isPoolBallId(b.id)) continue;
      // Sprites are placed by their top left corner in view units, so this must run before the
      // painter switches to table units for the aim.
      const QPointF at = fit.toView(QPointF(b.x, b.y)) - QPointF(kSpriteHalf, kSpriteHalf) * fit.scale;
      on.drawImage(at, sprites_[b.id]);
    }
    // Leaves only the lambda: the frame with its balls is still drawn below.
    if (!frame.cue) return;
    on.translate(fit.offset);
    on.scale(fit.scale, fit.scale);
    drawAim(on, frame);
  });
  drawInBands(p, QPointF(), frame_);
}

// Expects a painter in table units and a frame with a cue ball, which it reads unchecked; paint()
// sees to both. The angle is in radians from +x, and d is its unit vector.
void PoolTablePainter::drawAim(QPainter& p, const PoolTableFrame& frame) {
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(frame.cue->x, frame.cue->y);
  const QPointF d(std::cos(frame.aimAngle), std::sin(frame.aimAngle));
  const std::optional<PoolAimTarget> target = poolAimTarget(c, frame.aimAngle, frame.balls);

  // The dotted aim line, at most 81 dots.
  const QPointF from = c + 25 * d;
  // With nothing in the way the line ends 900 units from the cue ball's centre: 875 units from its
  // start, so 34 dots spaced 26 apart.
  const QPointF to = target ? target->ghost : c + 900 * d;
  const double len = std::hypot(to.x() - from.x(), to.y() - from.y());
  if (len >= 1) {
    p.setPen(Qt::NoPen);
    p.setBrush(poolArgb(0xD9FFFFFF));
    const int dots = std::min(static_cast<int>(len / 26), 80);
    for (int k = 0; k <= dots; ++k) p.drawEllipse(from + k * 26 * d, 3.2, 3.2);
  }
  if (target) {
    const QPointF g = target->ghost;
    p.setPen(Qt::NoPen);
    p.setBrush(poolArgb(0x14FFFFFF));
    p.drawEllipse(g, kR, kR);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(poolArgb(0x8CFFFFFF), 2));
    p.drawEllipse(g, kR, kR);
    QPointF u = poolUnit(target->object - g);
    // If both centres coincide there is no direction between them, so the aim's own is used.
    if (u.isNull()) u = d;
    // The object ball's path.
    const QPointF a = g + 22 * u;
    const QPointF b = g + 230 * u;
    const QPointF n(-u.y(), u.x());
    p.setPen(QPen(poolArgb(0xE6F2C14E), 3.5, Qt::SolidLine, Qt::RoundCap));
    // The line stops 12 short of the tip, inside the 16 long arrowhead, so that its round cap does
    // not blunt the point.
    p.drawLine(a, b - 12 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(poolArgb(0xE6F2C14E));
    p.drawPolygon(QPolygonF({b, b - 16 * u + 8 * n, b - 16 * u - 8 * n}));
    // The cue ball's path after the contact: along the tangent line.
    QPointF v = d - QPointF::dotProduct(d, u) * u;
    // v is the part of the aim across u, and its length is the sine of the angle between them: 0.5
    // at 30 degrees, 0 for a head-on hit. Below 0.25, about 14.5 degrees, no path is drawn. The
    // test has to precede poolUnit(), which makes the length 1.
    if (std::hypot(v.x(), v.y()) > 0.25) {
      v = poolUnit(v);
      p.setPen(QPen(poolArgb(0x59FFFFFF), 2.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(g + 22 * v, g + 110 * v);
    }
  }

  // The cue stick, drawn back as the power grows.
  const double power = std::clamp(frame.aimPower, 0.0, 1.0);
  // The gap from the ball's centre to the tip is 42 units without power, 87 at half and 132 at
  // full.
  const QPointF tip = c - (42 + 90 * power) * d;
  const QPointF ferrule = tip - 20 * d;
  const QPointF butt = tip - kStickLength * d;
  const QPointF n(-d.y(), d.x());
  if (!cueShadow_.isNull()) {
    p.save();
    // Moved before turning, so the shadow falls to the same side of the table whatever the aim.
    // The extra 180 degrees point the image's +x from the tip back to the butt.
    p.translate(tip + QPointF(4, 7));
    p.rotate(frame.aimAngle * 180 / M_PI + 180);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Starting at minus the padding puts the tip drawn in the image exactly on the origin, which
    // is now the shifted tip.
    p.drawImage(
        QRectF(-kStickShadowPad, -kStickShadowPad - 12, kStickLength + 2 * kStickShadowPad, 24 + 2 * kStickShadowPad),
        cueShadow_);
    p.restore();
  }
  QLinearGradient shaft(ferrule, butt);
  shaft.setColorAt(0, poolArgb(0xFFE8C99A));
  shaft.setColorAt(0.45, poolArgb(0xFFC49A5E));
  shaft.setColorAt(0.72, poolArgb(0xFF6B4226));
  shaft.setColorAt(1, poolArgb(0xFF34200F));
  p.setPen(Qt::NoPen);
  p.setBrush(shaft);
  p.drawPolygon(poolTaper(ferrule, butt, 5.3, 12, n));
  p.setPen(QPen(poolArgb(0x33FFFFFF), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(ferrule + 2.2 * n, butt + 5.5 * n);
  p.setPen(Qt::NoPen);
  p.setBrush(poolArgb(0xFFEDE3CE));
  p.drawPolygon(poolTaper(tip, ferrule, 5, 5.3, n));
  p.setBrush(poolArgb(0xFF3A6EA8));
  p.drawEllipse(tip, 5.2, 5.2);
  p.setBrush(poolArgb(0xFF201207));
  // Slightly wider than the butt's half width of 12, so it rounds off the flat end.
  p.drawEllipse(butt, 12.5, 12.5);

  // The power bar, kept on the cloth below the cue ball.
  const QPointF centre(std::clamp(c.x(), 130.0, 1870.0), std::min(c.y() + 22 + 48, 964.0));
  // With its centre held to 130..1870 and at most 964 down, the bar and its 3 unit border stay on
  // the cloth. For a cue ball at y 950 the centre would be 1020, so it stops at 964 and the bar
  // overlaps the ball.
  const QRectF bar(centre.x() - 110, centre.y() - 7.5, 220, 15);
  p.setBrush(poolArgb(0x9905070A));
  p.setPen(QPen(poolArgb(0x26FFFFFF), 1.5));
  p.drawRoundedRect(bar.adjusted(-3, -3, 3, 3), 12, 12);
  if (power > 0.005) {
    // The gradient spans the whole bar, not the filled part, so the colour tells the power: at 0.3
    // the fill ends 66 units in, before full yellow at 121.
    QLinearGradient fill(bar.topLeft(), bar.topRight());
    fill.setColorAt(0, poolArgb(0xFF37C871));
    fill.setColorAt(0.55, poolArgb(0xFFF2C14E));
    fill.setColorAt(1, poolArgb(0xFFE23B3B));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(bar.left(), bar.top(), 220 * power, bar.height()), 10, 10);
    p.setBrush(poolArgb(0xFFF6F4EC));
    p.setPen(QPen(poolArgb(0x40000000), 1.5));
    p.drawEllipse(QPointF(bar.left() + 220 * power, centre.y()), 9.5, 9.5);
  }
}

}  // namespace tavrune
