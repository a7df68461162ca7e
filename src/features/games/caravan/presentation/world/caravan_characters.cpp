/*
 * Paints players with their name tags, floor hatches, bodies and a timed kill animation. A player
 * id is hashed to a palette index, and that index, with facing and ghost state, picks a sprite
 * that is recorded on first use and then copied each frame. Drawing that needs sprites first calls
 * useRatio, which empties the sprite caches when the painter's pixel ratio differs, so don't hold
 * a sprite reference across such a call. Name tags sit in two caches of their own at a fixed
 * scale; they gather names until keepTags or clear drops them.
 */
#include "features/games/caravan/presentation/world/caravan_characters.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <array>
#include <cmath>

namespace tavrune {

namespace {

// cvColorIndex takes its hash modulo 10, so the table must keep ten entries; reordering them
// repaints existing players.
constexpr QRgb kCvPalette[] = {0xFFE23B3B, 0xFF2E86FF, 0xFF37C871, 0xFFF2C14E, 0xFFB05CE6,
                               0xFFFF8A3D, 0xFF23C3C3, 0xFFEC6FA6, 0xFF9AA7B2, 0xFF7BE04E};
constexpr double kCvKillShown = 2.6;
constexpr qreal kCvTagScale = 2;

// The gradient spans the rectangle passed in, not the shape painted, so two pieces given the same
// rectangle shade as one.
QLinearGradient cvBodyShading(const QRectF& r, const QColor& c) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, cvLighter(c, 0.3));
  g.setColorAt(0.55, c);
  g.setColorAt(1, cvDarker(c, 0.38));
  return g;
}

// The victim's two halves, cut once: clipping each frame would clip to a
// turned rectangle, which is slow.
const QPainterPath& cvVictimHalf(bool upper) {
  // The lower piece covers y 4 to 28 and the upper -20 to 6, so they overlap by two units and
  // leave no gap while still together.
  static const std::array<QPainterPath, 2> halves = [] {
    QPainterPath body;
    body.addRoundedRect(QRectF(QPointF(-20, -20), QPointF(20, 28)), 17, 17);
    QPainterPath lower;
    lower.addRect(QRectF(QPointF(-22, 4), QPointF(22, 30)));
    QPainterPath top;
    top.addRect(QRectF(QPointF(-22, -30), QPointF(22, 6)));
    return std::array<QPainterPath, 2>{body.intersected(lower), body.intersected(top)};
  }();
  return halves[upper ? 1 : 0];
}

}  // namespace

int cvColorIndex(const QString& id) {
  quint32 h = 0;
  // Unsigned wrap-around and the mask keep the low 31 bits after each unit. For "ab" that is 97 *
  // 31 + 98 = 3105, so index 5; an empty id gives 0.
  for (const QChar u : id) h = (h * 31 + u.unicode()) & 0x7FFFFFFFu;
  return static_cast<int>(h % 10);
}

QColor cvColorFor(const QString& id) { return QColor::fromRgba(kCvPalette[cvColorIndex(id)]); }

int cvWalkPhase(const QString& id) {
  // FNV-1a over the UTF-16 units: unlike qHash it does not change per run.
  quint32 h = 2166136261u;
  for (const QChar u : id) {
    h ^= u.unicode();
    h *= 16777619u;
  }
  // The low byte gives 0 to 255, which drawAvatar scales by 0.13 into a phase offset in radians.
  return static_cast<int>(h & 0xFF);
}

CvCharacterPainter::CvCharacterPainter()
    : shadow_(CvSoftSprite::Shape::Ellipse, 46, 15, 0, 3), pool_(CvSoftSprite::Shape::Ellipse, 78, 36, 0, 6) {}

// Most measures scale with z: at z = 40 the corner radius is 6.4, the seams lie 6.8 either side of
// the centre and the ring's radius is 5.2. Nothing is cached here, and the painter's pen and brush
// are left changed.
void CvCharacterPainter::drawHatch(QPainter& p, const CvVec& m, double z) {
  const QRectF sq(m.x - z / 2, m.y - z / 2, z, z);
  const double r = 0.16 * z;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 0x4D));
  cvRoundRect(p, sq.translated(0, 3), r);
  p.setBrush(cvAlpha(0xFF0C0805, 0.9));
  // The lid painted later hides all but the top four units of this dark bar.
  cvRoundRect(p, QRectF(sq.left() + 4, sq.top() - 4, z - 8, 12), 5);
  QLinearGradient lid(sq.topLeft(), sq.bottomLeft());
  lid.setColorAt(0, QColor::fromRgba(0xFF4A3826));
  lid.setColorAt(1, QColor::fromRgba(0xFF2E2214));
  p.setBrush(lid);
  p.setPen(cvStroke(QColor::fromRgba(0xFF1C140C), 2));
  cvRoundRect(p, sq, r);
  p.setPen(cvStroke(QColor(0, 0, 0, 0x40), 2));
  for (const double dx : {-0.17 * z, 0.17 * z}) {
    p.drawLine(QPointF(m.x + dx, sq.top() + 4), QPointF(m.x + dx, sq.bottom() - 4));
  }
  p.setPen(cvStroke(QColor::fromRgba(0xFF8A8F96), 3));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(m.x, m.y + 0.12 * z), 0.13 * z, 0.13 * z);
  cvDisc(p, QPointF(m.x, m.y - 0.02 * z), 2.5, QColor::fromRgba(0xFF8A8F96));
}

// There is no ghost variant because drawAvatar gives ghosts no legs. The reference points into the
// hash, so use it before another colour is inserted or the cache is cleared.
const CvSprite& CvCharacterPainter::legSprite(int colour) {
  auto it = legs_.find(colour);
  if (it != legs_.end()) return *it;
  const QColor dark = cvDarker(QColor::fromRgba(kCvPalette[colour]), 0.38);
  return *legs_.insert(colour, cvRecordSprite(QRectF(-8, -6, 16, 12), spriteRatio_, [&](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(dark);
    cvRoundRect(p, cvCentred(QPointF(0, 0), 13, 9), 4);
  }));
}

// Everything of an avatar that moves with its bob, drawn about the bobbing
// point: the pack, the body, the belt, the hood and the face.
const CvSprite& CvCharacterPainter::bodySprite(int colour, int dir, bool ghost) {
  // Packs the three choices into one number without clashes, as long as dir stays within 0 to 3:
  // colour 5, dir 2, ghost gives (20 + 2) * 2 + 1 = 45.
  const int key = (colour * 4 + dir) * 2 + (ghost ? 1 : 0);
  auto it = bodies_.find(key);
  if (it != bodies_.end()) return *it;
  const QColor c = QColor::fromRgba(kCvPalette[colour]);
  const QColor light = cvLighter(c, 0.3);
  const QColor dark = cvDarker(c, 0.38);
  const QColor hood = cvDarker(c, 0.48);
  const QColor deep = cvDarker(c, 0.55);
  const double a = ghost ? 0.45 : 1.0;
  return *bodies_.insert(key, cvRecordSprite(QRectF(-27, -32, 54, 64), spriteRatio_, [&](QPainter& p) {
    const QPointF q(0, 0);
    p.setOpacity(a);
    // Only the side views show the pack, on the side away from the facing. It reaches 22.5 units
    // out and the body, painted over it, 20, so a narrow strip stays visible.
    if (dir == 1 || dir == 2) {
      const double e = dir == 1 ? 15 : -15;
      p.setPen(Qt::NoPen);
      p.setBrush(dark);
      cvRoundRect(p, cvCentred(q + QPointF(e, 7), 15, 30), 7);
      QColor strap = deep;
      strap.setAlphaF(0.8);
      p.setPen(cvStroke(strap, 3));
      p.drawLine(q + QPointF(0.4 * e, -6), q + QPointF(e, -4));
    }
    // This rectangle, x -20 to 20 and y -20 to 28 with radius 17, is the one cvVictimHalf cuts;
    // change both together or the victim no longer matches the avatar.
    const QRectF body = cvCentred(q + QPointF(0, 4), 40, 48);
    p.setBrush(cvBodyShading(body, c));
    p.setPen(cvStroke(deep, 2.5));
    cvRoundRect(p, body, 17);
    QColor rim = light;
    rim.setAlphaF(0.45);
    p.setPen(cvStroke(rim, 2));
    p.setBrush(Qt::NoBrush);
    cvRoundRect(p, body.adjusted(2.5, 2.5, -2.5, -2.5), 15);
    QColor belt = deep;
    belt.setAlphaF(0.85);
    p.setPen(Qt::NoPen);
    p.setBrush(belt);
    cvRoundRect(p, cvCentred(q + QPointF(0, 13), 36, 6), 3);
    cvDisc(p, q + QPointF(5, 13), 2, QColor::fromRgba(0xFFC9A45C));
    p.setBrush(hood);
    p.setPen(cvStroke(deep, 2));
    p.drawEllipse(q + QPointF(0, -12), 16, 16);
    QColor shine = light;
    shine.setAlphaF(0.55);
    p.setPen(cvStroke(shine, 2.5));
    cvArc(p, q + QPointF(0, -12), 13, 1.15 * M_PI, 0.7 * M_PI);
    if (dir == 3) {
      QColor seam = deep;
      seam.setAlphaF(0.5);
      p.setPen(cvStroke(seam, 2));
      p.drawLine(q + QPointF(0, -22), q + QPointF(0, -2));
    } else {
      // The face slides four units towards the facing, and the eyes below move with it.
      const double v = dir == 1 ? -4 : dir == 2 ? 4 : 0;
      p.setPen(Qt::NoPen);
      p.setBrush(QColor::fromRgba(0xFF100D18));
      p.drawEllipse(cvCentred(q + QPointF(v, -10), 19, 15));
      // setOpacity replaces the earlier value instead of multiplying it, so the ghost factor has
      // to be repeated here.
      p.setOpacity(a * 0.95);
      cvDisc(p, q + QPointF(v - 3.6, -11), 2, QColor::fromRgba(0xFFFFE3B0));
      cvDisc(p, q + QPointF(v + 3.6, -11), 2, QColor::fromRgba(0xFFFFE3B0));
    }
  }));
}

// Must run before a sprite is fetched, since recording uses spriteRatio_. Painters of different
// ratios used in turn would rebuild the sprites at each switch. Name tags and the soft shadows are
// kept.
void CvCharacterPainter::useRatio(qreal ratio) {
  if (ratio == spriteRatio_) return;
  spriteRatio_ = ratio;
  legs_.clear();
  bodies_.clear();
  victims_.clear();
  killer_ = {};
  body_ = {};
  specks_.clear();
}

void CvCharacterPainter::drawAvatar(QPainter& p, const CvAvatar& av, double tau) {
  const QPointF at(av.at.x, av.at.y);
  // The name tag reaches furthest: a long name over the head.
  if (!cvInView(p, QRectF(at.x() - 160, at.y() - 70, 320, 130))) return;
  // A vented player is shown as a hatch with a ring in the player's colour; returning here skips
  // the sprites, the own ring and the name tag.
  if (av.vented) {
    drawHatch(p, av.at, 40);
    QColor ring = cvColorFor(av.id);
    ring.setAlphaF(0.6);
    p.setPen(cvStroke(ring, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(at, 24, 24);
    return;
  }
  useRatio(cvPixelRatio(p));
  const int colour = cvColorIndex(av.id);
  const double a = av.ghost ? 0.45 : 1.0;
  // The swing runs from -1 to 1 and is 0 when standing. The id's phase keeps walkers out of step.
  // At s = 1 the left foot is 3 units lower, the right 3 higher and the body 2.4 up; the body uses
  // the absolute value, so it rises twice per cycle.
  const double s = av.moving ? std::sin(10 * tau + 0.13 * cvWalkPhase(av.id)) : 0.0;
  shadow_.draw(p, at + QPointF(0, 24), QColor(0, 0, 0, static_cast<int>(std::lround(255 * 0.3 * a))));
  if (!av.ghost) {
    const CvSprite& leg = legSprite(colour);
    // The legs go down before the body, which then covers their upper part.
    cvDrawSprite(p, leg, at + QPointF(-9, 27 + 3 * s));
    cvDrawSprite(p, leg, at + QPointF(9, 27 - 3 * s));
  }
  // Left, right and up have their own looks; every other code faces down.
  const int facing = av.dir >= 1 && av.dir <= 3 ? av.dir : 0;
  cvDrawSprite(p, bodySprite(colour, facing, av.ghost), at + QPointF(0, -2.4 * std::abs(s)));
  if (av.me) {
    p.setPen(cvStroke(av.traitorRing ? QColor::fromRgba(0xFFE23B3B) : QColor(255, 255, 255, 217), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(at, 33, 33);
  }
  nameTag(p, at + QPointF(0, -44), av.id, av.ghost);
}

// Builds a tag in three layers: the text in black, blurred into a shadow, then the sharp text on
// top. The look picks the cache, so one name can hold two images. An empty name still gives an
// image 16 units wide, because of the padding.
const QImage& CvCharacterPainter::tagImage(const QString& name, bool ghost) {
  QHash<QString, QImage>& cache = ghost ? ghosts_ : living_;
  auto it = cache.find(name);
  if (it != cache.end()) return *it;
  QFont f;
  f.setPixelSize(13);
  f.setWeight(QFont::DemiBold);
  const QFontMetricsF fm(f);
  const double pad = 8;
  const double w = std::ceil(fm.horizontalAdvance(name)) + 2 * pad;
  const double h = std::ceil(fm.height()) + 2 * pad;
  // Sizes are in image pixels: a text 50 units wide plus padding is 66 units, so 132 pixels.
  QImage shadow(static_cast<int>(w * kCvTagScale), static_cast<int>(h * kCvTagScale),
                QImage::Format_ARGB32_Premultiplied);
  shadow.setDevicePixelRatio(kCvTagScale);
  shadow.fill(Qt::transparent);
  const auto write = [&](QImage& img, const QColor& colour) {
    // This painter ends with the lambda, so the image is free before it is blurred or painted on
    // again.
    QPainter t(&img);
    t.setRenderHint(QPainter::TextAntialiasing);
    t.setFont(f);
    t.setPen(colour);
    t.setLayoutDirection(Qt::LeftToRight);
    t.drawText(QPointF(pad, pad + fm.ascent()), name);
  };
  write(shadow, Qt::black);
  // The blur counts in image pixels, hence the sigma is multiplied by the tag scale.
  cvBlurAlpha(shadow, 2 * kCvTagScale);  // a blur radius of 4 is a sigma of about 2
  // The blur reassigns the image, so the ratio is set again: shadow and tag must share the same
  // units to line up.
  shadow.setDevicePixelRatio(kCvTagScale);
  QImage tag(shadow.size(), QImage::Format_ARGB32_Premultiplied);
  tag.setDevicePixelRatio(kCvTagScale);
  tag.fill(Qt::transparent);
  {
    // The block ends this painter before write opens another on the same image; Qt allows one
    // active painter per image.
    QPainter t(&tag);
    // The ghost's 92 is about 0.45 of the living 204, the same fading as its text, where 0x73 is
    // 115 of 255.
    t.setOpacity(ghost ? 92.0 / 255 : 204.0 / 255);
    t.drawImage(QPointF(0, 0), shadow);
  }
  write(tag, ghost ? QColor(255, 255, 255, 0x73) : Qt::white);
  return *cache.insert(name, tag);
}

void CvCharacterPainter::nameTag(QPainter& p, const QPointF& anchor, const QString& name, bool ghost) {
  const QImage& img = tagImage(name, ghost);
  // Back from image pixels to units, to centre the tag on the anchor; the anchor's y marks the top
  // of the text box.
  const double w = img.width() / kCvTagScale;
  // The image carries an 8-unit margin for the shadow around the text box.
  p.drawImage(QPointF(anchor.x() - w / 2, anchor.y() - 8), img);
}

void CvCharacterPainter::drawBodies(QPainter& p, const QList<CvBody>& bodies) {
  useRatio(cvPixelRatio(p));
  // A null image means that the sprite was not recorded yet or that useRatio dropped it. It
  // carries no player colour, so one sprite serves the whole list.
  if (body_.image.isNull()) {
    // Every body lies alike, turned a little: drawn turned once.
    body_ = cvRecordSprite(QRectF(-48, -40, 96, 80), spriteRatio_, [](QPainter& b) {
      QLinearGradient torso(QPointF(0, -9), QPointF(0, 17));
      torso.setColorAt(0, QColor::fromRgba(0xFFAAB0BA));
      torso.setColorAt(1, QColor::fromRgba(0xFF757C88));
      b.rotate(cvDegrees(-0.35));
      b.setPen(cvStroke(QColor::fromRgba(0xFF4E545E), 2));
      b.setBrush(torso);
      cvRoundRect(b, QRectF(QPointF(-22, -9), QPointF(26, 17)), 13);
      b.setBrush(QColor::fromRgba(0xFF666D79));
      b.drawEllipse(QPointF(-21, 0), 13, 13);
      b.setPen(Qt::NoPen);
      b.setBrush(QColor::fromRgba(0xFF5E4426));
      cvRoundRect(b, QRectF(QPointF(22, 6), QPointF(38, 18)), 4);
      cvDisc(b, QPointF(42, 16), 3, QColor::fromRgba(0xFFCFA23C));
      cvDisc(b, QPointF(38, 22), 2.5, QColor::fromRgba(0xFFB0432F));
    });
  }
  for (const CvBody& b : bodies) {
    if (!cvInView(p, QRectF(b.at.x - 60, b.at.y - 50, 120, 100))) continue;
    // The pool keeps one colour throughout, so its tinted copy is made once and reused.
    pool_.draw(p, QPointF(b.at.x, b.at.y + 10), cvAlpha(0xFF701818, 0.4));
    cvDrawSprite(p, body_, QPointF(b.at.x, b.at.y));
  }
}

// The victim's halves in its colour, each with its red cut; the upper one
// with the hood.
const CvSprite& CvCharacterPainter::victimSprite(int colour, bool upper) {
  const int key = colour * 2 + (upper ? 1 : 0);
  auto it = victims_.find(key);
  if (it != victims_.end()) return *it;
  const QColor c = QColor::fromRgba(kCvPalette[colour]);
  const QRectF victim(QPointF(-20, -20), QPointF(20, 28));
  // The bounds must hold all that the half paints, as the rest is cut off: the hood reaches up to
  // y = -28, the lower half down to 28.
  const QRectF bounds = upper ? QRectF(-23, -31, 46, 40) : QRectF(-23, -2, 46, 33);
  return *victims_.insert(key, cvRecordSprite(bounds, spriteRatio_, [&](QPainter& p) {
    p.setPen(Qt::NoPen);
    // Both halves are shaded over the whole body's rectangle, so the gradient runs on across the
    // cut.
    p.setBrush(cvBodyShading(victim, c));
    p.drawPath(cvVictimHalf(upper));
    p.setBrush(QColor::fromRgba(0xFF9E1B14));
    cvRoundRect(p, QRectF(QPointF(-19, 1), QPointF(19, upper ? 6 : 7)), 3);
    if (upper) {
      p.setBrush(cvDarker(c, 0.48));
      p.drawEllipse(QPointF(0, -12), 16, 16);
    }
  }));
}

// The killer's dark shape, faded as a whole when it is laid down.
const CvSprite& CvCharacterPainter::killerSprite() {
  if (!killer_.image.isNull()) return killer_;
  killer_ = cvRecordSprite(QRectF(-23, -30, 46, 61), spriteRatio_, [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(cvAlpha(0xFF0E1118, 0.92));
    cvRoundRect(p, QRectF(QPointF(-21, -21), QPointF(21, 29)), 18);
    p.setBrush(cvAlpha(0xFF0E1118, 0.96));
    p.drawEllipse(QPointF(4, -12), 16, 16);
    p.setBrush(cvAlpha(0xFFD6E0EC, 0.8));
    p.drawEllipse(QPointF(9, -13), 1.8, 1.8);
  });
  return killer_;
}

// Each frame is worked out from the effect's age alone, with no state kept between frames. The
// killer rushes in until 0.22 s, the halves part from then on, the killer withdraws from 0.6 s and
// is gone by 1.1 s, and the victim fades from 2.0 to 2.6 s.
void CvCharacterPainter::drawKillFx(QPainter& p, const QList<CvKillFx>& effects, qint64 nowMs) {
  useRatio(cvPixelRatio(p));
  const double was = p.opacity();
  for (const CvKillFx& fx : effects) {
    const double t = static_cast<double>(nowMs - fx.startMs) / 1000.0;
    // Effects that start in the future or are over are skipped, not removed; the list belongs to
    // the caller.
    if (t < 0 || t > kCvKillShown) continue;
    const double x = fx.at.x;
    const double y = fx.at.y;
    // The flying half and the killer's slide stay within this.
    if (!cvInView(p, QRectF(x - 160, y - 130, 320, 230))) continue;
    const int colour = cvColorIndex(fx.victim);
    // The parity of the start time picks the side the upper half flies to, so it stays the same in
    // each frame of one effect.
    const double sigma = (fx.startMs % 2 != 0) ? -1 : 1;
    const double F = cvClamp01(1 - (t - 2.0) / 0.6);
    const double cut = t - 0.22;
    // The victim appears at 0.12 s, a tenth of a second before the cut.
    if (F > 0 && cut > -0.1) {
      p.save();
      p.translate(x, y - 18);
      const double m = cvEaseOut(cvClamp01(cut));
      p.setPen(Qt::NoPen);
      // Painted before the opacity is lowered: the colour already contains F, and the patch would
      // otherwise fade twice.
      if (m > 0) specks_.draw(p, QPointF(0, 27), 26 * m, 9 * m, cvAlpha(0xFF9E1B14, 0.5 * F));
      p.setOpacity(was * F);
      cvDrawSprite(p, victimSprite(colour, false), QPointF(0, 0));
      const double b = cvEaseOut(cvClamp01(cut / 0.5));
      if (b > 0) {
        p.setBrush(QColor::fromRgba(0xFFEDE6D6));
        cvRoundRect(p, cvCentred(QPointF(3 * sigma, 1 - 6 * b), 5, 13 * b), 2.5);
      }
      const double o = cvEaseOut(cvClamp01(cut / 0.55));
      const double d = cvClamp01((cut - 0.5) / 0.6);
      // The upper half follows an arc: at o = 0.5 it is 21 units aside and 30 up, at o = 1 it is
      // 42 aside and level again, and d then sinks it by 40. The lower half is drawn before this,
      // so the move doesn't affect it.
      p.translate(42 * sigma * o, -30 * std::sin(M_PI * o) + 40 * d);
      p.rotate(cvDegrees(sigma * (2.6 * o + 0.3 + 0.6 * d)));
      cvDrawSprite(p, victimSprite(colour, true), QPointF(0, 0));
      p.setOpacity(was);
      p.restore();
    }
    p.setPen(Qt::NoPen);
    const double g = cvClamp01((t - 0.2) / 0.32);
    if (g > 0 && g < 1) {
      const QColor drop = cvAlpha(0xFF9E1B14, 0.85 * (1 - g));
      for (int k = 0; k < 7; ++k) {
        // Seven drops fan out from -2.0 to 0.52 radians, mostly upwards as y grows down; they fly
        // from radius 6 to 48 while shrinking.
        const double th = 0.42 * k - 2.0;
        const double r = 42 * g + 6;
        const double rad = 1 + 3.4 * (1 - g);
        specks_.draw(p, QPointF(x + r * std::cos(th), y - 14 + 0.55 * r * std::sin(th)), rad, rad, drop);
      }
    }
    const double l = cvEaseInCubic(cvClamp01(t / 0.22));
    const double w = cvEaseOut(cvClamp01((t - 0.6) / 0.45));
    const double v = cvClamp01(1 - (t - 0.7) / 0.4);
    if (v > 0) {
      p.save();
      // The killer comes from 84 units left and 30 above, stands on the spot at l = 1, and w then
      // draws it back by 30 and 14.
      p.translate(x - 84 + 84 * l - 30 * w, y - 30 + 30 * l - 14 * w);
      p.rotate(cvDegrees(0.35 * (1 - l) - 0.1 * w));
      p.setOpacity(was * v);
      cvDrawSprite(p, killerSprite(), QPointF(0, 0));
      p.setOpacity(was);
      p.restore();
    }
    const double q = cvClamp01((t - 0.2) / 0.25);
    if (q > 0 && q < 1) {
      const double e = cvEaseOut(q);
      const QColor slash = cvAlpha(0xFFEEF4FC, 0.85 * (1 - q));
      p.setPen(cvStroke(slash, 6, Qt::RoundCap));
      cvArc(p, QPointF(x, y), 34, -2.4, 1.7 * e);
      p.setPen(cvStroke(slash, 3, Qt::RoundCap));
      cvArc(p, QPointF(x + 2, y + 2), 26, -2.2, 1.5 * e);
      p.setPen(Qt::NoPen);
    }
    const double n = cvClamp01(cut / 0.5);
    if (n > 0 && n < 1) {
      p.setPen(cvStroke(cvAlpha(0xFFD8BE96, 0.3 * (1 - n)), 1 + 5 * (1 - n)));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(x, y + 12), 14 + 52 * n, 14 + 52 * n);
      p.setPen(Qt::NoPen);
      const QColor dust = cvAlpha(0xFFD8BE96, 0.5 * (1 - n));
      for (int k = 0; k < 5; ++k) {
        // Steps of 1.256 spread five specks round the full circle; the start time turns the ring
        // differently per effect but steadily within one.
        const double phi = 1.256 * k + static_cast<double>(fx.startMs % 7);
        specks_.draw(p, QPointF(x + (20 + 46 * n) * std::cos(phi), y + 10 - 30 * n * std::abs(std::sin(phi))), 2.2, 2.2,
                     dust);
      }
    }
    const double z = cvClamp01((t - 0.75) / 0.55);
    if (z > 0 && z < 1) {
      const QColor smoke = cvAlpha(0xFF262A34, 0.35 * (1 - z));
      for (int k = 0; k < 4; ++k) {
        const double r = 7 + 5 * z;
        specks_.draw(p, QPointF(x - 24 + 10 * (k - 1.5), y - 34 - 34 * z - 5 * k), r, r, smoke);
      }
    }
  }
  p.setOpacity(was);
}

void CvCharacterPainter::keepTags(const QSet<QString>& keep) {
  for (QHash<QString, QImage>* cache : {&living_, &ghosts_}) {
    // erase returns the following entry, so the iterator is advanced either by it or by next,
    // never by both. An empty set drops all tags.
    for (auto it = cache->begin(); it != cache->end();) it = keep.contains(it.key()) ? std::next(it) : cache->erase(it);
  }
}

// Drops the name tags only; the recorded sprites stay for further drawing.
void CvCharacterPainter::clear() {
  living_.clear();
  ghosts_.clear();
}

}  // namespace tavrune
