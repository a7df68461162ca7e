/*
 * Paints the wheel in separate layers: the slices with their glyphs and labels, the fixed frame
 * with hub and pointer, and the confetti. Sizes are mostly fractions of the wheel's radius or of
 * half the square's side, so the picture scales with the widget, with pixel limits where a line or
 * text would get too thin or too large. Angles are in radians, start at the top (-π/2) and grow
 * clockwise, and are turned into degrees only for QPainter. The painters keep nothing between
 * frames beyond what they were constructed with.
 */
#include "features/store/wheel/presentation/painters/wheel_painters.h"

#include "core/app_kernel/l10n.h"

#include <QConicalGradient>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavrune {

namespace {

constexpr qreal kWheelTurn = 2 * std::numbers::pi;
constexpr QRgb kWheelGold = 0xFFF0B232;

qreal wheelDegrees(qreal radians) { return radians * 180 / std::numbers::pi; }

QColor wheelMix(const QColor& a, const QColor& b, qreal t) {
  const auto lerp = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
  return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                lerp(a.alpha(), b.alpha()));
}

QColor withOpacity(QColor c, qreal opacity) {
  c.setAlphaF(std::clamp(opacity, 0.0, 1.0));
  return c;
}

QColor whiteAlpha(int alpha) { return QColor(255, 255, 255, alpha); }

// A soft round glow standing in for a blurred disc: full strength inside
// the disc, fading out over about two sigmas past its edge.
void softDisc(QPainter& p, QPointF c, qreal radius, qreal sigma, QColor color) {
  // With radius 6 and sigma 4 the glow ends at 14: full colour up to 2/14, half strength at the
  // disc's edge at 6/14, nothing at 1. When sigma exceeds the radius the inner stop would be
  // negative, hence the max below.
  const qreal outer = radius + 2 * sigma;
  QRadialGradient g(c, outer);
  g.setColorAt(0, color);
  g.setColorAt(std::max(0.0, (radius - sigma) / outer), color);
  g.setColorAt(radius / outer, withOpacity(color, color.alphaF() * 0.5));
  g.setColorAt(1, withOpacity(color, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(c, outer, outer);
}

QEasingCurve wheelBezier(qreal x1, qreal y1, qreal x2, qreal y2) {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
  return curve;
}

// Text with a soft dark shadow round it: the shadow is the text drawn a few
// times around its place, faint, once into the kept picture.
void textWithShadow(QPainter& p, const QPointF& baseline, const QString& text, const QColor& color) {
  // Where the faint copies overlap their darkness adds up, and the extra copy 2 px down makes the
  // shadow heavier below.
  p.setPen(QColor(0, 0, 0, 46));
  for (const QPointF d : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1), QPointF(-1, -1),
                          QPointF(1, 1), QPointF(-1, 1), QPointF(1, -1), QPointF(0, 2)}) {
    p.drawText(baseline + d, text);
  }
  p.setPen(color);
  p.drawText(baseline, text);
}

}  // namespace

QColor wheelHexColor(const QString& text, QColor fallback) {
  QString t = text;
  const qsizetype hash = t.indexOf(QLatin1Char('#'));
  if (hash >= 0) t.remove(hash, 1);
  t = t.trimmed();
  // Comes after trimming, so spaces do not count towards the six digits. "FF0000" becomes
  // "FFFF0000", opaque red.
  if (t.size() == 6) t.prepend(QStringLiteral("FF"));
  bool ok = false;
  // Eight digits from 80000000 up do not fit a signed 32-bit number, so the text is read into 64
  // bits.
  const qint64 v = t.toLongLong(&ok, 16);
  // Base 16 parsing accepts a "0x" prefix, which is not a form allowed here, so it is refused
  // separately.
  if (!ok || t.isEmpty() || t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) return fallback;
  return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF), int((v >> 24) & 0xFF));
}

// Gives one label per segment in the same order, since the painter pairs them by index.
QList<WheelSliceLabel> wheelSliceLabels(const QList<WheelSegment>& segments) {
  QList<WheelSliceLabel> out;
  out.reserve(segments.size());
  for (const WheelSegment& s : segments) {
    WheelSliceLabel label{L10n::t(s.label), std::nullopt};
    if (s.limited) {
      QString badge = L10n::t(QStringLiteral("wheel_limited")).toUpper();
      // Tests whether a stock is given, not its size, so a stock of 0 is still shown. With
      // "Limited" as the translation and 3 left, the badge reads "LIMITED · 3".
      if (s.stockLeft) badge += QStringLiteral(" · ") + QString::number(*s.stockLeft);
      label.badge = badge;
    }
    out.append(label);
  }
  return out;
}

void WheelPainter::paint(QPainter& p, QSizeF size) const {
  // Without slices there is nothing to draw, and the slice angle below would divide by zero.
  if (segments_.isEmpty()) return;
  const QPointF c(size.width() / 2, size.height() / 2);
  const qreal r = radiusFor(std::min(size.width(), size.height()));
  const int n = int(segments_.size());
  const qreal slice = kWheelTurn / n;
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
  for (int k = 0; k < n; ++k) {
    const QColor base = wheelHexColor(segments_[k].color);
    QRadialGradient fill(c, r);
    fill.setColorAt(0.15, wheelMix(base, Qt::white, 0.22));
    fill.setColorAt(0.68, base);
    fill.setColorAt(1.0, wheelMix(base, Qt::black, 0.28));
    // With four slices, k = 1 starts at 90° - 90° = 0° and sweeps -90°, from three o'clock down to
    // six.
    QPainterPath wedge(c);
    // Qt's arcs turn counter-clockwise for positive degrees.
    wedge.arcTo(circle, -wheelDegrees(k * slice - std::numbers::pi / 2), -wheelDegrees(slice));
    wedge.closeSubpath();
    p.fillPath(wedge, fill);
  }
  // Dividers wait until all wedges are filled, or the next wedge would cover half of each line;
  // the rim then goes over their outer ends.
  p.setPen(QPen(QColor(0, 0, 0, 77), std::max(0.008 * r, 1.0)));
  for (int k = 0; k < n; ++k) {
    const qreal a = k * slice - std::numbers::pi / 2;
    p.drawLine(c, c + QPointF(std::cos(a), std::sin(a)) * r);
  }
  p.setPen(QPen(QColor(0, 0, 0, 89), 0.02 * r));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, r, r);
  for (int k = 0; k < n; ++k) {
    p.save();
    p.translate(c);
    // Turns the x axis along the middle of the slice, so glyph and label are drawn as if it
    // pointed right. The first of four slices gives 45° - 90° = -45°, up and to the right. The
    // save and restore also undo the font and pens they set.
    p.rotate(wheelDegrees((k + 0.5) * slice - std::numbers::pi / 2));
    drawGlyph(p, segments_[k].kind, r);
    // The label list may be shorter than the slices; those past its end get a glyph only.
    if (k < labels_.size()) drawLabel(p, labels_[k], r);
    p.restore();
  }
}

void WheelPainter::drawGlyph(QPainter& p, const QString& kind, qreal r) const {
  const qreal g = 0.085 * r;
  const qreal x = 0.84 * r;
  if (kind == QLatin1String("coins")) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kWheelGold));
    p.drawEllipse(QPointF(x, 0), g, g);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgba(0xFFB57F14), std::max(0.18 * g, 1.0)));
    p.drawEllipse(QPointF(x, 0), 0.62 * g, 0.62 * g);
    return;
  }
  if (kind == QLatin1String("cosmetic")) {
    p.setPen(Qt::NoPen);
    // The box sits 0.15 g off the axis, from -0.7 g to 1.0 g, so that with the bow, which reaches
    // -1.08 g, the glyph is nearly centred.
    const QRectF box(x - 0.7 * g, 0.15 * g - 0.85 * g, 1.4 * g, 1.7 * g);
    p.setBrush(QColor::fromRgba(0xFFE05C9A));
    p.drawRoundedRect(box, 0.2 * g, 0.2 * g);
    // The ribbon across the box and along it, tied in a bow past its top
    // edge (the side facing the next slice clockwise is the box's top).
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawRect(QRectF(box.left(), box.center().y() - 0.17 * g, box.width(), 0.34 * g));
    p.drawRect(QRectF(x - 0.18 * g, box.top(), 0.36 * g, box.height()));
    const qreal bowY = box.top() - 0.18 * g;
    p.drawEllipse(QPointF(x - 0.3 * g, bowY), 0.3 * g, 0.2 * g);
    p.drawEllipse(QPointF(x + 0.3 * g, bowY), 0.3 * g, 0.2 * g);
    return;
  }
  QPen cross(QColor(255, 255, 255, 140), std::max(0.28 * g, 1.5));
  cross.setCapStyle(Qt::RoundCap);
  p.setPen(cross);
  p.drawLine(QPointF(x - 0.6 * g, -0.6 * g), QPointF(x + 0.6 * g, 0.6 * g));
  p.drawLine(QPointF(x - 0.6 * g, 0.6 * g), QPointF(x + 0.6 * g, -0.6 * g));
}

void WheelPainter::drawLabel(QPainter& p, const WheelSliceLabel& label, qreal r) const {
  // The text starts outside the hub, whose radius is 0.16 r, and is cut with an ellipsis after
  // 0.44 r.
  const qreal left = 0.28 * r;
  const qreal maxWidth = 0.44 * r;
  QFont font = p.font();
  // The size follows the wheel within limits: r = 150 gives 12.75, rounded to 13 px, while r = 200
  // gives 17, held at 15.
  font.setPixelSize(int(std::lround(std::clamp(0.085 * r, 9.0, 15.0))));
  font.setWeight(QFont::Bold);
  p.setFont(font);
  // Slice texts read left to right whatever the language: the slice runs
  // outward from the hub.
  p.setLayoutDirection(Qt::LeftToRight);
  const QFontMetricsF fm(font);
  const QString text = fm.elidedText(label.text, Qt::ElideRight, maxWidth, Qt::TextForceLeftToRight);
  const qreal height = fm.height();
  // drawText() takes a baseline, so the ascent is added to the top of a line box centred on the
  // slice's axis.
  textWithShadow(p, QPointF(left, -height / 2 + fm.ascent()), text, Qt::white);
  if (!label.badge) return;
  QFont small = p.font();
  small.setPixelSize(int(std::lround(std::clamp(0.052 * r, 7.0, 10.0))));
  small.setWeight(QFont::ExtraBold);
  small.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
  const QFontMetricsF bm(small);
  const QString badge = bm.elidedText(*label.badge, Qt::ElideRight, maxWidth, Qt::TextForceLeftToRight);
  const qreal bw = bm.horizontalAdvance(badge);
  const qreal bh = bm.height();
  // The pill starts 2 px below the label's line and reaches 3 px past the text on both sides; the
  // baseline further down leaves 1 px above and below.
  const QRectF pill(left - 3, height / 2 + 2, bw + 6, bh + 2);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(kWheelGold));
  p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
  p.setFont(small);
  p.setPen(Qt::black);
  p.drawText(QPointF(left, height / 2 + 3 + bm.ascent()), badge);
}

void WheelOverlayPainter::paint(QPainter& p, QSizeF size) const {
  const qreal s = std::min(size.width(), size.height()) / 2;
  const QPointF c(size.width() / 2, size.height() / 2);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor::fromRgba(0xFF1E1F22), 0.075 * s));
  // The ring is 0.075 s wide round 0.955 s, so its inner edge at 0.9175 s just covers the edge of
  // the slices at 0.92 s and leaves no gap.
  const qreal band = 0.955 * s;
  p.drawEllipse(c, band, band);
  // Qt's sweep runs counter-clockwise: the stops are mirrored to turn the
  // sheen the clockwise way round.
  QConicalGradient sheen(c, 0);
  // The first and last stops are equal, or a seam would show where the sweep closes.
  sheen.setColorAt(0, whiteAlpha(0x3D));
  sheen.setColorAt(0.2, whiteAlpha(0));
  sheen.setColorAt(0.5, whiteAlpha(0x1A));
  sheen.setColorAt(0.7, whiteAlpha(0));
  sheen.setColorAt(1, whiteAlpha(0x3D));
  p.setPen(QPen(QBrush(sheen), 0.012 * s));
  p.drawEllipse(c, band, band);
  // Glows go under the gold lights only, the even ones, and are painted first so that the lights
  // lie on top.
  for (int k = 0; k < 16; k += 2) {
    const qreal a = k * kWheelTurn / 16 - std::numbers::pi / 2;
    softDisc(p, c + QPointF(std::cos(a), std::sin(a)) * band, 0.03 * s, 4, withOpacity(QColor::fromRgba(kWheelGold), 0.45));
  }
  p.setPen(Qt::NoPen);
  for (int k = 0; k < 16; ++k) {
    const qreal a = k * kWheelTurn / 16 - std::numbers::pi / 2;
    p.setBrush(k % 2 == 0 ? QColor::fromRgba(0xFFF6C452) : whiteAlpha(0x3D));
    p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * band, 0.016 * s, 0.016 * s);
  }
  // The wheel's own radius, by the same 0.92 as WheelPainter::radiusFor(); change both together,
  // or hub and pointer no longer fit the slices.
  const qreal d = 0.92 * s;
  const qreal e = 0.16 * d;
  QRadialGradient hub(c, e);
  hub.setColorAt(0, QColor::fromRgba(0xFF4A5058));
  hub.setColorAt(1, QColor::fromRgba(0xFF23272A));
  p.setBrush(hub);
  p.drawEllipse(c, e, e);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(whiteAlpha(0x3D), std::max(0.012 * d, 1.0)));
  p.drawEllipse(c, e, e);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(kWheelGold));
  p.drawEllipse(c, 0.045 * d, 0.045 * d);

  // A triangle pointing down: its base is near the frame's outer edge at 0.99 s, its tip at 0.8 ×
  // 0.92 s = 0.736 s, well inside the slices.
  const QPolygonF pointer({QPointF(c.x() - 0.075 * s, c.y() - 0.99 * s), QPointF(c.x() + 0.075 * s, c.y() - 0.99 * s),
                           QPointF(c.x(), c.y() - 0.8 * d)});
  // The soft shadow under the pointer, 2 px down.
  const QRectF bounds = pointer.boundingRect().translated(0, 2);
  p.save();
  p.translate(bounds.center());
  // Stretches the round shadow to the pointer's proportions, about 0.254 s high to 0.15 s wide. It
  // must be restored before the pointer itself is drawn.
  p.scale(1, bounds.height() / bounds.width());
  QRadialGradient shade(QPointF(0, 0), bounds.width() / 2 + 6);
  shade.setColorAt(0, QColor(0, 0, 0, 102));
  shade.setColorAt(0.6, QColor(0, 0, 0, 60));
  shade.setColorAt(1, QColor(0, 0, 0, 0));
  p.setBrush(shade);
  p.drawEllipse(QPointF(0, 0), bounds.width() / 2 + 6, bounds.width() / 2 + 6);
  p.restore();
  p.setBrush(QColor::fromRgba(kWheelGold));
  p.drawPolygon(pointer);
  QPen outline(QColor::fromRgba(0xFF8A6210), std::max(0.008 * s, 1.0));
  outline.setJoinStyle(Qt::RoundJoin);
  p.setPen(outline);
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(pointer);
}

void WheelConfettiPainter::paint(QPainter& p, const QRectF& square) const {
  if (!visible()) return;
  const qreal t = progress_;
  // Both halves of the 64-bit seed go in, as the generator takes 32-bit words.
  const quint32 seedWords[2] = {quint32(quint64(seed_) & 0xFFFFFFFFu), quint32(quint64(seed_) >> 32)};
  // Seeded afresh for each frame, so a piece gets the same numbers every time and only the
  // progress moves it.
  QRandomGenerator random(seedWords, 2);
  const qreal s = std::min(square.width(), square.height()) / 2;
  static const QEasingCurve easeOut = wheelBezier(0, 0, 0.58, 1);
  const qreal eased = easeOut.valueForProgress(t);
  static const QRgb colours[6] = {kWheelGold, 0xFF4B8DEF, 0xFF37C871, 0xFFB05CE6, 0xFFE23B3B, 0xFFFFFFFF};
  const QPointF c = square.center();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const qreal alpha = std::clamp(1 - t, 0.0, 1.0);
  for (int i = 0; i < kPieces; ++i) {
    // Six numbers are drawn per piece, all of them before the branch on shape. Drawing one only
    // for some shapes would shift the numbers of every later piece.
    const qreal angle = random.generateDouble() * kWheelTurn;
    // Ranges from 0.4375 s to 1.5 s, so the farthest pieces fly beyond the square.
    const qreal distance = (0.35 + 0.85 * random.generateDouble()) * s * 1.25;
    const qreal spin = random.generateDouble();
    const qreal a = (0.014 + 0.02 * random.generateDouble()) * s;
    const int colour = int(random.bounded(6));
    const qreal shape = random.generateDouble();
    // The spread slows down with the easing while the fall grows with the square of time: 0.1375 s
    // at half way, 0.55 s near the end.
    const QPointF at(c.x() + std::cos(angle) * distance * eased,
                     c.y() + std::sin(angle) * distance * eased + 0.55 * s * t * t);
    p.setBrush(withOpacity(QColor::fromRgba(colours[colour]), alpha));
    // About three pieces in ten are round, and need no rotation.
    if (shape < 0.3) {
      p.drawEllipse(at, 0.7 * a, 0.7 * a);
      continue;
    }
    p.save();
    p.translate(at);
    // `spin` sets both direction and speed of the tumbling, up to 5 radians either way over the
    // whole run.
    p.rotate(wheelDegrees(angle + (spin - 0.5) * 10 * t));
    p.drawRect(QRectF(-a, -a / 2, 2 * a, a));
    p.restore();
  }
}

}  // namespace tavrune
