/*
 * Draws a whole headball frame in field units and scales it into the view with headballFit(). What
 * stands still, the stadium, the goals and the darkened ends, is painted once for each view size
 * into images. paint() then copies the right backdrop into a frame image, draws the players, the
 * ball and the confetti over it, lays the dark ends on top and puts the result on the widget's
 * painter. The backdrop has to be ready before the frame is sized, because the frame takes its
 * size from it.
 */
#include "features/games/headball/presentation/headball_scene.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

#include "features/games/headball/domain/headball_game.h"
#include "features/games/headball/domain/headball_match.h"
#include "features/games/headball/presentation/headball_palette.h"
#include "shared/drawing/drawn_once.h"
#include "shared/drawing/pooled_paint.h"

namespace tavrune {

namespace {

QColor hbArgb(QRgb c) { return QColor::fromRgba(c); }

// Floor makes negative values wrap upwards too: -0.25 gives 0.75. The crowd needs that, as its
// sines go below zero.
double hbFract(double v) { return v - std::floor(v); }

// One tier of spectators, the same heads in every match.
void hbPaintCrowd(QPainter& p, double opacity, double lastRow, double radius, double rowStep, double firstRow,
                  double spacing) {
  static const QRgb skins[] = {0xFFE8D9C4, 0xFFC9D6E8, 0xFFE2B6B6, 0xFFB6CBE2, 0xFFD9C9A8, 0xFF9FB8D1};
  p.setPen(Qt::NoPen);
  int r = 0;
  // Each row is worked out from its index, not added up. The upper tier, from 72 in steps of 18 up
  // to 222, gets nine rows, the last at 216.
  for (double y = firstRow; y <= lastRow; y = firstRow + (++r) * rowStep) {
    int c = 0;
    // Odd rows start half a spacing further in, so heads sit between those of the row before: at
    // 24 instead of 14 in the upper tier.
    for (double x = 14 + (r % 2 ? spacing / 2 : 0); x < 1392; x = 14 + (++c) * spacing + (r % 2 ? spacing / 2 : 0)) {
      // Two fractions from 0 to 1 that depend only on column and row, so a repaint at another size
      // gives each head the same look. The shifted indices in h2 keep it from repeating h1.
      const double h1 = hbFract(std::sin(12.9898 * c + 78.233 * r) * 43758.5453);
      const double h2 = hbFract(std::sin(12.9898 * (c + 57) + 78.233 * (r + 91)) * 43758.5453);
      QColor colour;
      // Heads above 0.88 wear a team's colour, red on the left half and blue on the right, and are
      // drawn stronger than the rest.
      if (h1 > 0.88) {
        colour = hbArgb(x < 700 ? hb::kSeat0Red : hb::kSeat1Blue);
        colour.setAlphaF(std::min(1.6 * opacity, 1.0));
      } else {
        // h1 is at most 0.88 here, and 0.88 * 6 = 5.28 still picks index 5. That last colour
        // covers a narrower range than the others, so it should turn up less often.
        colour = hbArgb(skins[std::clamp(static_cast<int>(h1 * 6), 0, 5)]);
        colour.setAlphaF(std::clamp((0.65 + 0.7 * h2) * opacity, 0.0, 1.0));
      }
      p.setBrush(colour);
      // The same fractions nudge the head off its grid point, by up to 3 across and 2 down or up,
      // which breaks up the straight rows.
      p.drawEllipse(QPointF(x + 6 * (h2 - 0.5), y + 4 * (h1 - 0.5)), radius, radius);
    }
  }
}

// Paints from back to front, so the order is what hides the seams: sky, stands, wall, boards,
// roof, light beams, then the pitch. It leaves the font, pen and brush changed, and its caller
// gives it a painter of its own.
void hbPaintStadium(QPainter& p) {
  QLinearGradient sky(0, 0, 0, 656);
  sky.setColorAt(0, hbArgb(0xFF0A1626));
  sky.setColorAt(0.55, hbArgb(0xFF103552));
  sky.setColorAt(1, hbArgb(0xFF175D7A));
  p.fillRect(QRectF(0, 0, 1400, 656), sky);
  p.fillRect(QRectF(0, 54, 1400, 178), hbArgb(0xFF0C1929));
  hbPaintCrowd(p, 0.16, 222, 4.2, 18, 72, 20);
  p.fillRect(QRectF(0, 232, 1400, 16), hbArgb(0xFF16283C));
  p.fillRect(QRectF(0, 232, 1400, 2), hbArgb(0x24FFFFFF));
  p.fillRect(QRectF(0, 248, 1400, 204), hbArgb(0xFF0F2136));
  hbPaintCrowd(p, 0.26, 444, 5.6, 21, 266, 24);
  QLinearGradient standShade(0, 54, 0, 470);
  standShade.setColorAt(0, hbArgb(0x33060B14));
  standShade.setColorAt(1, hbArgb(0x0A060B14));
  p.fillRect(QRectF(0, 54, 1400, 416), standShade);
  p.fillRect(QRectF(0, 452, 1400, 18), hbArgb(0xFF0A1626));
  p.fillRect(QRectF(0, 452, 1400, 2), hbArgb(0x30FFFFFF));
  QLinearGradient wall(0, 470, 0, 604);
  wall.setColorAt(0, hbArgb(0xFF0E1F33));
  wall.setColorAt(1, hbArgb(0xFF081222));
  p.fillRect(QRectF(0, 470, 1400, 134), wall);
  QFont big = p.font();
  big.setPixelSize(58);
  big.setWeight(QFont::Black);
  big.setLetterSpacing(QFont::AbsoluteSpacing, 14);
  p.setFont(big);
  p.setPen(hbArgb(0x12FFFFFF));
  p.drawText(QRectF(0, 486, 1400, 80), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("TAVRUNE ARENA"));
  for (int i = 0; i < 7; ++i) p.fillRect(QRectF(97 + 200 * i, 470, 6, 134), hbArgb(0x14FFFFFF));
  // Tunnel mouths: arched at the top, square where they meet the boards.
  p.setPen(Qt::NoPen);
  p.setBrush(hbArgb(0xFF050B13));
  for (double x : {180.0, 1220.0}) {
    QPainterPath mouth;
    mouth.moveTo(x - 42, 604);
    mouth.lineTo(x - 42, 536 + 34);
    // Qt measures these angles anticlockwise from three o'clock, so 180 with a sweep of -90 runs
    // from the left side up to the top. The arc starts at 536 + 34 = 570, where the line before it
    // ended.
    mouth.arcTo(QRectF(x - 42, 536, 68, 68), 180, -90);
    mouth.lineTo(x + 42 - 34, 536);
    mouth.arcTo(QRectF(x + 42 - 68, 536, 68, 68), 90, -90);
    mouth.lineTo(x + 42, 604);
    mouth.closeSubpath();
    p.drawPath(mouth);
  }
  static const struct {
    QRgb fill;
    const char* text;
    QRgb ink;
  } boards[] = {{0xFFE9EDF3, "VUDER", 0xFF13273D},
                {0xFF142B44, "TAVRUNE ARENA", 0xFFEAF2FB},
                {0xFF8E2626, "GOOOL!", 0xFFF4E9E9},
                {0xFFE9EDF3, "%100 FUTBOL", 0xFF8E2626},
                {0xFF142B44, "HAYDİ HAYDİ!", 0xFFF2C14E}};
  QFont small = p.font();
  small.setPixelSize(21);
  small.setWeight(QFont::Black);
  small.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
  p.setFont(small);
  for (int i = 0; i < 5; ++i) {
    // Five boards of 276 with gaps of 4 fill the width: the last runs from 1122 to 1398.
    const QRectF board(2 + 280 * i, 604, 276, 48);
    p.setPen(Qt::NoPen);
    p.setBrush(hbArgb(boards[i].fill));
    p.drawRoundedRect(board, 4, 4);
    p.fillRect(QRectF(board.left(), 604, 276, 3), hbArgb(0x30FFFFFF));
    p.setPen(hbArgb(boards[i].ink));
    // The texts hold letters outside ASCII, so they must be read as UTF-8 or those letters would
    // come out as several wrong ones.
    p.drawText(board, Qt::AlignCenter, QString::fromUtf8(boards[i].text));
  }
  p.fillRect(QRectF(0, 652, 1400, 4), hbArgb(0x59000000));
  p.fillRect(QRectF(0, 0, 1400, 54), hbArgb(0xFF070D16));
  p.fillRect(QRectF(0, 52, 1400, 2), hbArgb(0x2EFFFFFF));
  p.setPen(Qt::NoPen);
  for (double x : {250.0, 700.0, 1150.0}) {
    // Both stops share one colour and differ only in alpha, so the beam fades out without shifting
    // its tint.
    QLinearGradient beam(0, 56, 0, 656);
    beam.setColorAt(0, hbArgb(0x17FFF6D8));
    beam.setColorAt(1, hbArgb(0x00FFF6D8));
    p.setBrush(beam);
    p.drawPolygon(QPolygonF({QPointF(x - 34, 56), QPointF(x + 34, 56), QPointF(x + 250, 656), QPointF(x - 250, 656)}));
    p.setBrush(hbArgb(0xFF0B141F));
    p.drawRoundedRect(QRectF(x - 46, 30, 92, 24), 6, 6);
    for (int j = 0; j < 4; ++j) {
      p.setBrush(hbArgb(0x2AFFF2C2));
      p.drawEllipse(QPointF(x - 33 + 22 * j, 42), 11, 11);
      p.setBrush(hbArgb(0xFFFFF2C2));
      p.drawEllipse(QPointF(x - 33 + 22 * j, 42), 6, 6);
    }
  }
  QLinearGradient pitch(0, 656, 0, 720);
  pitch.setColorAt(0, hbArgb(0xFF1F7C46));
  pitch.setColorAt(1, hbArgb(0xFF135030));
  p.fillRect(QRectF(0, 656, 1400, 64), pitch);
  for (int i = 0; i < 10; ++i) p.fillRect(QRectF(140 * i, 656, 70, 64), hbArgb(0x14FFFFFF));
  p.setPen(QPen(hbArgb(0xFFEFF6F0), 5));
  p.drawLine(QPointF(0, 656), QPointF(1400, 656));
  p.setPen(QPen(hbArgb(0x59FFFFFF), 3));
  p.save();
  // The centre circle is a flat ellipse from 608 to 712. The clip drops its upper part, which
  // would otherwise be drawn over the boards.
  p.setClipRect(QRectF(0, 658, 1400, 64));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(700, 660), 150, 52);
  p.restore();
  p.drawLine(QPointF(700, 656), QPointF(700, 720));
  p.setPen(Qt::NoPen);
  p.setBrush(hbArgb(0x66FFFFFF));
  p.drawEllipse(QPointF(700, 690), 6, 2.5);
}

// Both goals share one drawing: `a` is the left edge of a mouth 96 wide, and only the post and the
// slanted net line choose a side.
void hbDrawGoal(QPainter& p, bool left) {
  const double a = left ? 0 : 1304;
  const double b = a + 96;
  const QRectF mouth(a, 300, 96, 356);
  p.fillRect(mouth, hbArgb(0x1A060D16));
  p.save();
  // Keeps the net's cords and the shade inside the mouth, since the sagging rows near the ground
  // would pass below it.
  p.setClipRect(mouth);
  p.setPen(QPen(hbArgb(0x30FFFFFF), 1.4));
  p.setBrush(Qt::NoBrush);
  for (double x = a; x <= b; x += 13) p.drawLine(QPointF(x, 300), QPointF(x, 656));
  QPainterPath net;
  for (double y = 300; y <= 656; y += 13) {
    net.moveTo(a, y);
    // The control point hangs 4 below the ends, and a quadratic curve goes half as far, so each
    // cord sags by 2 in the middle.
    net.quadTo(a + 48, y + 4, b, y);
  }
  p.drawPath(net);
  p.setPen(QPen(hbArgb(0x3DFFFFFF), 2));
  p.drawLine(QPointF(left ? 96 : 1304, 300), QPointF(left ? 0 : 1400, 630));
  QLinearGradient shade(0, 300, 0, 326);
  shade.setColorAt(0, hbArgb(0x33000000));
  shade.setColorAt(1, Qt::transparent);
  p.fillRect(QRectF(a, 300, 96, 26), shade);
  p.restore();
  QLinearGradient bar(0, 284, 0, 300);
  bar.setColorAt(0, Qt::white);
  bar.setColorAt(1, hbArgb(0xFFB4C0CE));
  p.setPen(Qt::NoPen);
  p.setBrush(bar);
  p.drawRoundedRect(QRectF(a, 284, 96, 16), 6, 6);
  p.setBrush(hbArgb(0xB3FFFFFF));
  p.drawRoundedRect(QRectF(a + 3, 286, 90, 3), 2, 2);
  QLinearGradient post(0, 300, 0, 656);
  post.setColorAt(0, Qt::white);
  post.setColorAt(1, hbArgb(0xFFA9B5C3));
  p.fillRect(QRectF(left ? 0 : 1392, 300, 8, 356), post);
  p.fillRect(QRectF(left ? 1 : 1397, 300, 2, 356), hbArgb(0x66FFFFFF));
}

// The arc of radius `r` about `c` from angle `from` by `sweep` (radians, y
// down), as the swing and the rim light run.
QPainterPath hbArc(QPointF c, double r, double from, double sweep) {
  QPainterPath arc;
  // Short straight pieces of at most 0.05 radians stand in for the curve: a sweep of 0.52 takes
  // 11. The minimum of 2 also covers a sweep of zero, which a kick has at its very start.
  const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(sweep) / 0.05)));
  for (int i = 0; i <= steps; ++i) {
    const double a = from + sweep * i / steps;
    const QPointF at = c + r * QPointF(std::cos(a), std::sin(a));
    if (i == 0)
      arc.moveTo(at);
    else
      arc.lineTo(at);
  }
  return arc;
}

// The shirt number with its soft shadow: the shadow is spread over a few
// offsets round (0, 1), as a blur of 2 would spread it.
void hbDrawNumber(QPainter& p, const QString& number) {
  QFont font = p.font();
  font.setPixelSize(17);
  font.setWeight(QFont::ExtraBold);
  p.setFont(font);
  const QRectF box(-30, 58, 60, 24);
  // Three passes at a third of the strength, alpha 34 each, add up to about the full shadow only
  // where they overlap, which softens the edge.
  p.setPen(QColor(0, 0, 0, 0x66 / 3));
  for (const QPointF spread : {QPointF(-0.8, 1), QPointF(0.8, 1), QPointF(0, 1.9)})
    p.drawText(box.translated(spread), Qt::AlignCenter, number);
  p.setPen(Qt::white);
  p.drawText(box, Qt::AlignCenter, number);
  // The caller goes on filling shapes that must have no outline.
  p.setPen(Qt::NoPen);
}

// `head` is the middle of the head, and after the translate all parts are placed from there. They
// go from back to front: shadow, legs, swinging leg, shirt, shorts, head, face. `g` is the side
// the ball is on and turns the face, while `f` is the facing and turns the feet.
void hbDrawPlayer(QPainter& p, bool red, int facing, QPointF head, double kick, QPointF ball) {
  const QColor side = hbArgb(red ? hb::kSeat0Red : hb::kSeat1Blue);
  const QColor leg = hbArgb(red ? 0xFFC22F2F : 0xFF2566C9);
  const QColor boot = hbArgb(0xFF191D26);
  const double dx = ball.x() - head.x();
  const double dy = ball.y() - head.y();
  const double d = std::hypot(dx, dy);
  const int g = dx >= 0 ? 1 : -1;
  // With the ball less than 1 from the head's middle the direction means little and the division
  // could be by zero, so the player looks level towards side `g`.
  const double ux = d >= 1 ? dx / d : g;
  const double uy = d >= 1 ? dy / d : 0;
  // A facing of 0 falls back to the ball's side, as the feet need a direction.
  const int f = facing != 0 ? facing : g;

  const double lift = std::clamp(600 - head.y(), 0.0, 300.0);
  // The shadow shrinks and pales as the player rises: with the head at y 450 the lift is 150 and
  // the factor 0.725, so the half width falls from 63 to about 46. From a lift of 300 on it stays
  // at 0.45.
  const double s = 1 - 0.55 * lift / 300;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, static_cast<int>(255 * 0.34 * s)));
  p.drawEllipse(QPointF(head.x(), 709), 63 * s, 9 * s);

  p.save();
  p.translate(head);
  for (int sigma : {-1, 1}) {
    // The leg on the facing side is the one that kicks, and the swing below draws it instead.
    if (kick > 0 && sigma == f) continue;
    p.setBrush(leg);
    p.drawRoundedRect(QRectF(16 * sigma - 6, 82, 12, 24), 5, 5);
    p.fillRect(QRectF(16 * sigma - 6, 82, 12, 5), hbArgb(0xFFF2F5F8));
    const QRectF shoe(16 * sigma - 11 + 5 * f, 98, 24, 11);
    p.setBrush(boot);
    p.drawRoundedRect(shoe, 5, 5);
    p.fillRect(QRectF(shoe.left(), 106, shoe.width(), 2.4), hbArgb(0x8CFFFFFF));
  }
  if (kick > 0) {
    const double t = headballSwingEase(1 - kick);
    // The angle is measured from straight down. A kick level of 1 puts the foot behind at -0.95,
    // and as the level falls towards 0 the foot comes forward to 0.90.
    const double theta = -0.95 + 1.85 * t;
    const QPointF hip(0, 70);
    const QPointF foot = hip + 54 * QPointF(f * std::sin(theta), std::cos(theta));
    // The same swing angles turned into the ones hbArc() takes. The cosine stays above zero from
    // -0.95 to 0.90, so both results lie between 0 and pi and their difference never jumps by a
    // full turn.
    const double from = std::atan2(std::cos(-0.95), f * std::sin(-0.95));
    const double to = std::atan2(std::cos(theta), f * std::sin(theta));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, static_cast<int>(255 * 0.4 * kick)), 10, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(hbArc(hip, 50, from, to - from));
    p.setPen(QPen(leg, 11, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(hip, foot);
    p.setPen(Qt::NoPen);
    p.save();
    p.translate(foot);
    p.rotate(0.5 * f * theta * 180 / std::numbers::pi);
    p.setBrush(boot);
    p.drawRoundedRect(QRectF(7 * f - 13, -6, 26, 12), 5, 5);
    p.restore();
    // A puff at the foot for the first part of the swing, growing as it fades: at level 0.86 it
    // has alpha 57 and radius 15, and it is gone at 0.72.
    if (kick > 0.72) {
      p.setBrush(QColor(255, 255, 255, static_cast<int>(255 * 1.6 * (kick - 0.72))));
      const double r = 6 + 18 * (1 - kick) / 0.28;
      p.drawEllipse(foot, r, r);
    }
  }
  QLinearGradient shirt(-45, 44, 45, 88);
  // Moves each channel 38 percent of the way to white: 0 becomes 0.38 and 1 stays 1.
  const QColor light =
      QColor::fromRgbF(1 - 0.62 * (1 - side.redF()), 1 - 0.62 * (1 - side.greenF()), 1 - 0.62 * (1 - side.blueF()));
  const QColor dark = QColor::fromRgbF(0.74 * side.redF(), 0.74 * side.greenF(), 0.74 * side.blueF());
  shirt.setColorAt(0, light);
  shirt.setColorAt(0.45, side);
  shirt.setColorAt(1, dark);
  const QRectF torso(-45, 44, 90, 44);
  p.setBrush(shirt);
  p.drawRoundedRect(torso, 14, 14);
  p.save();
  QPainterPath torsoClip;
  torsoClip.addRoundedRect(torso, 14, 14);
  // Trims the stripes to the shirt's rounded corners. The restore after them lifts the clip, since
  // the shorts reach below the shirt.
  p.setClipPath(torsoClip);
  p.setBrush(hbArgb(0xE8F2F5F8));
  if (red) {
    p.drawRect(QRectF(-30, 44, 11, 44));
    p.drawRect(QRectF(19, 44, 11, 44));
  } else {
    p.drawPolygon(QPolygonF({QPointF(-45, 46), QPointF(-45, 60), QPointF(45, 90), QPointF(45, 76)}));
  }
  p.restore();
  hbDrawNumber(p, red ? QStringLiteral("9") : QStringLiteral("10"));
  p.setBrush(hbArgb(red ? 0xFFF2F5F8 : 0xFF17233B));
  p.drawRoundedRect(QRectF(-39, 79, 78, 18), 7, 7);
  QColor hem = side;
  hem.setAlphaF(0.85);
  p.fillRect(QRectF(-39, 94, 78, 2.4), hem);

  QRadialGradient skin(QPointF(-18, -20), 92);
  skin.setColorAt(0, hbArgb(0xFFFFE2BC));
  skin.setColorAt(0.55, hbArgb(0xFFF4CBA1));
  skin.setColorAt(1, hbArgb(0xFFD9A87B));
  p.setBrush(skin);
  p.drawEllipse(QPointF(0, 0), 60, 60);
  const QColor hair = hbArgb(red ? 0xFF3B2A1E : 0xFFD9A648);
  p.save();
  QPainterPath headClip;
  headClip.addEllipse(QPointF(0, 0), 60, 60);
  // Hair, headband and the shade under the chin are plain shapes wider than the head, cut to its
  // circle here.
  p.setClipPath(headClip);
  p.fillRect(QRectF(-60, -60, 120, 37.2), hair);
  if (!red) {
    p.setBrush(hair);
    p.drawEllipse(QPointF(26 * g, -20), 17, 9);
  }
  p.fillRect(QRectF(-60, -27, 120, 10), side);
  p.fillRect(QRectF(-60, -27, 120, 2), hbArgb(0xCCFFFFFF));
  p.fillRect(QRectF(-60, -19, 120, 2), hbArgb(0xCCFFFFFF));
  p.setBrush(hbArgb(0x14743C1E));
  p.drawEllipse(QPointF(0, 43.2), 51, 24);
  p.restore();
  // Painted after the clip is lifted, because the tufts rise to -78 and the head ends at -60.
  p.setBrush(hair);
  if (red) {
    p.drawPolygon(QPolygonF({QPointF(-34, -50), QPointF(-24, -74), QPointF(-12, -54), QPointF(-4, -78), QPointF(8, -54),
                             QPointF(18, -72), QPointF(28, -50)}));
  } else {
    QPainterPath quiff;
    quiff.moveTo(-6 * g, -58);
    quiff.quadTo(-26 * g, -76, -44 * g, -62);
    quiff.quadTo(-24 * g, -66, -10 * g, -52);
    quiff.closeSubpath();
    p.drawPath(quiff);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(hbArgb(0x4DFFFFFF), 4, Qt::SolidLine, Qt::RoundCap));
  // The rim light is centred on the direction of the ball, 0.55 radians to each side, so it moves
  // round the head with it.
  p.drawPath(hbArc(QPointF(0, 0), 58, std::atan2(uy, ux) - 0.55, 1.1));
  p.setPen(QPen(hbArgb(0x26000000), 2));
  p.drawEllipse(QPointF(0, 0), 60, 60);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(16 * g, 2), 10, 11);
  // The pupil follows the ball by at most 4.5 across and 4 up or down. With its radius of 5 it
  // reaches 9.5 and 9, inside the white's 10 and 11.
  const QPointF pupil(16 * g + 4.5 * ux, 2 + 4 * uy);
  p.setBrush(hbArgb(0xFF15181F));
  p.drawEllipse(pupil, 5, 5);
  p.setBrush(Qt::white);
  p.drawEllipse(pupil + QPointF(-1.6, -1.8), 1.6, 1.6);
  p.setPen(QPen(hbArgb(red ? 0xFF2B1E15 : 0xFFA5761F), 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(6 * g, -14), QPointF(27 * g, -9));
  p.setPen(Qt::NoPen);
  p.setBrush(hbArgb(0x2EDC6A50));
  p.drawEllipse(QPointF(36 * g, 16), 7.5, 4);
  // The player smiles while the ball is 240 or more away and opens the mouth when it comes nearer.
  if (d >= 240) {
    QPainterPath smile;
    smile.moveTo(8 * g - 14, 26);
    smile.quadTo(8 * g, 37, 8 * g + 14, 26);
    p.setPen(QPen(hbArgb(0xFF7A3B2E), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(smile);
  } else {
    p.setBrush(hbArgb(0xFF6E3328));
    p.drawEllipse(QPointF(10 * g, 30), 7.5, 9.5);
    p.setBrush(hbArgb(0xFFD96C5B));
    p.drawEllipse(QPointF(10 * g, 36), 4.5, 3);
  }
  p.restore();
}

QPolygonF hbPentagon(QPointF c, double r, double rotation) {
  QPolygonF out;
  for (int i = 0; i < 5; ++i) {
    // The quarter turn taken off makes a rotation of 0 point one corner upwards, as y runs down.
    const double a = i * 2 * std::numbers::pi / 5 + rotation - std::numbers::pi / 2;
    out.append(c + r * QPointF(std::cos(a), std::sin(a)));
  }
  return out;
}

void hbDrawBall(QPainter& p, const HeadballGame& game) {
  constexpr double R = hb::kBallRadius;
  const QPointF at = game.ball();
  // The shadow on the ground follows the ball's height: a lift of 210 gives a factor of 0.6, and
  // from 420 on it stays at 0.2, so a high ball still shows where it is.
  const double lift = std::clamp(624 - at.y(), 0.0, 420.0);
  const double s = 1 - 0.8 * lift / 420;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, static_cast<int>(255 * 0.3 * s)));
  p.drawEllipse(QPointF(at.x(), 654), 1.15 * R * s, 0.35 * R * s);
  const QList<QPointF>& trail = game.trail();
  const int n = static_cast<int>(trail.size());
  // The trail needs more than two points and 1.2 radii between its ends, so a ball at rest or
  // barely rolling leaves none.
  if (n > 2 && QLineF(trail.first(), trail.last()).length() > 1.2 * R) {
    for (int k = 0; k < n - 1; ++k) {
      // Later points are larger and stronger: of five, the first is drawn at 0.55 of the radius
      // and the fourth at 0.85. The fifth is left out.
      const double share = static_cast<double>(k + 1) / n;
      p.setBrush(QColor(255, 255, 255, static_cast<int>(255 * 0.1 * share)));
      p.drawEllipse(trail.at(k), R * (0.45 + 0.5 * share), R * (0.45 + 0.5 * share));
    }
  }
  p.save();
  p.translate(at);
  QRadialGradient body(QPointF(-9.8, -11.2), 50.4);
  body.setColorAt(0, Qt::white);
  body.setColorAt(0.55, hbArgb(0xFFE9EDF2));
  body.setColorAt(1, hbArgb(0xFFAFB9C6));
  p.setBrush(body);
  p.drawEllipse(QPointF(0, 0), R, R);
  {
    // A green light thrown up from the grass.
    p.save();
    QPainterPath inside;
    inside.addEllipse(QPointF(0, 0), R, R);
    p.setClipPath(inside);
    p.setBrush(hbArgb(0x2337C871));
    p.drawEllipse(QPointF(0, 0.85 * R), 0.55 * R, 0.55 * R);
    p.restore();
  }
  // Turned only now, after the shading, so the patches spin while the light on the ball stays
  // where it is. The outline and the highlights come after the restore for the same reason.
  p.rotate(game.ballSpin() * 180 / std::numbers::pi);
  p.setBrush(hbArgb(0xFF1A222E));
  p.drawPolygon(hbPentagon(QPointF(0, 0), 0.38 * R, 0));
  for (int i = 0; i < 5; ++i) {
    // Five patches 72 degrees apart, the first at the top, each turned by its own angle so that
    // the pattern is the same all round.
    const double a = (i * 72 - 90) * std::numbers::pi / 180;
    p.drawPolygon(hbPentagon(0.72 * R * QPointF(std::cos(a), std::sin(a)), 0.2 * R, a));
  }
  p.restore();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(hbArgb(0x3D000000), 2));
  p.drawEllipse(at, R, R);
  p.setPen(Qt::NoPen);
  p.setBrush(hbArgb(0xB8FFFFFF));
  p.drawEllipse(at + QPointF(-9.52, -11.2), 7, 4.48);
  p.setBrush(hbArgb(0x1FFFFFFF));
  p.drawEllipse(at + QPointF(-5.6, -6.72), 0.55 * R, 0.55 * R);
}

void hbDrawConfetti(QPainter& p, const QList<HbConfetti>& confetti) {
  p.setPen(Qt::NoPen);
  for (const HbConfetti& c : confetti) {
    QColor colour = QColor::fromRgba(c.argb);
    // Life doubles as opacity: a piece stays solid while it is above 1, then fades, and the clamp
    // keeps the alpha in the range Qt accepts.
    colour.setAlphaF(std::clamp(c.life, 0.0, 1.0));
    p.save();
    p.translate(c.x, c.y);
    p.rotate(c.angle * 180 / std::numbers::pi);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(-4.5, -2.5, 9, 5), 2, 2);
    p.restore();
  }
}

}  // namespace

double headballSwingEase(double t) {
  // Built once and then only read. Players are painted on a pool thread, and C++ makes the first
  // use of a local static wait for its construction.
  static const QEasingCurve curve = [] {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return c;
  }();
  return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

HeadballFit headballFit(double w, double h) {
  // The tighter side decides the scale, with 4 percent left free. The offset centres the field
  // across but sets it 40 units below the middle: for a 1400 by 720 field, a view of the same size
  // gives scale 0.96 and offset 28, 52.8.
  const double s = 0.96 * std::min(w / hb::kFieldWidth, h / hb::kFieldHeight);
  return HeadballFit{QPointF((w - hb::kFieldWidth * s) / 2, (h - 680 * s) / 2 + 20 * s), s};
}

void HeadballScene::ensureBackdrop(QSize view, const HeadballFit& fit) {
  // The fit follows from the view's size alone, so the size is enough to tell whether the images
  // still hold.
  if (!backdrop_.isNull() && backdropFor_ == view) return;
  backdropFor_ = view;
  // At least one pixel: an empty QImage is null, can't be painted on, and would be rebuilt at each
  // frame.
  backdrop_ = QImage(view.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  backdrop_.fill(hbArgb(hb::kBackgroundColour));
  // The clip is set after the scale, so it is in field units and keeps the surround in the plain
  // background colour.
  const auto inWorld = [&fit](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(fit.offset);
    p.scale(fit.scale, fit.scale);
    p.setClipRect(QRectF(0, 0, hb::kFieldWidth, hb::kFieldHeight));
  };
  const auto goals = [](QPainter& p) {
    hbDrawGoal(p, true);
    hbDrawGoal(p, false);
  };
  {
    QPainter p(&backdrop_);
    inWorld(p);
    hbPaintStadium(p);
  }
  // The kick-off wash pales the stadium only: the goals stand over it.
  frozenBackdrop_ = backdrop_.copy();
  {
    QPainter p(&frozenBackdrop_);
    inWorld(p);
    p.fillRect(QRectF(0, 0, hb::kFieldWidth, hb::kFieldHeight), hbArgb(0x22FFFFFF));
    goals(p);
  }
  {
    QPainter p(&backdrop_);
    inWorld(p);
    goals(p);
  }
  makeVignette(fit);
}

// The vignette is clear inside 0.62 of its radius round the field's middle,
// a circle that spans the field's whole height between x 211 and 1189: only
// the two ends darken. They are kept as two rasters at the view's size and
// copied each frame, in place of a gradient fill of the whole field.
void HeadballScene::makeVignette(const HeadballFit& fit) {
  // The clear radius is 0.62 * 980 = 607.6. At the field's top edge, 360 from the middle, that
  // reaches 489.5 sideways, to x 210.5, so a strip of 215 holds all the darkening.
  constexpr double kEnd = 215;
  QRadialGradient vignette(QPointF(700, 360), 980);
  vignette.setColorAt(0.62, Qt::transparent);
  vignette.setColorAt(1, hbArgb(0x3A000000));
  for (int side = 0; side < 2; ++side) {
    const QRectF world(side == 0 ? 0 : hb::kFieldWidth - kEnd, 0, kEnd, hb::kFieldHeight);
    // Rounded outwards to whole pixels, and the painter is shifted back by the same corner, so the
    // strip can later be copied pixel for pixel.
    const QRect px = QRectF(fit.offset + world.topLeft() * fit.scale, world.size() * fit.scale).toAlignedRect();
    QImage picture(px.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.translate(-QPointF(px.topLeft()));
    p.translate(fit.offset);
    p.scale(fit.scale, fit.scale);
    p.fillRect(world, vignette);
    // Ended before the image is stored: QImage makes a deep copy of an image that is still being
    // painted on, and shares it otherwise.
    p.end();
    vignette_[side] = Strip{QPointF(px.topLeft()), picture};
  }
}

void HeadballScene::paint(QPainter& p, const HeadballGame& game, QSize view) {
  const HeadballFit fit = headballFit(view.width(), view.height());
  ensureBackdrop(view, fit);
  // The frame image is kept between paints and made anew only when the backdrop's size has
  // changed.
  if (frame_.size() != backdrop_.size()) frame_ = QImage(backdrop_.size(), QImage::Format_ARGB32_Premultiplied);
  // The players, the ball and the confetti are shapes tall enough that the
  // raster engine would hand each to its pool and wait: on one pool thread,
  // on a copy of the stadium, the frame costs one hand-off.
  paintOnPool([&] {
    // The work borrows locals by reference and the frame is drawn right after the call, so it must
    // be finished by the time paintOnPool() returns.
    QPainter on(&frame_);
    // Source mode replaces the last frame's pixels outright, so the image needs no clearing.
    // Blending has to be back on before the players, whose shapes are partly transparent.
    on.setCompositionMode(QPainter::CompositionMode_Source);
    const HbState& s = game.match().hbState();
    const bool frozen = s.freeze && s.phase == QLatin1String("play");
    on.drawImage(QPointF(), frozen ? frozenBackdrop_ : backdrop_);
    on.setCompositionMode(QPainter::CompositionMode_SourceOver);
    on.save();
    on.setRenderHint(QPainter::Antialiasing);
    on.translate(fit.offset);
    on.scale(fit.scale, fit.scale);
    for (int seat = 0; seat < 2; ++seat) {
      const std::optional<QPointF> pose = game.seatPose(seat);
      // Also guards the players.at(seat) below, which needs that seat to be filled.
      if (!pose) continue;
      hbDrawPlayer(on, seat == 0, s.players.at(seat).dir, *pose, game.kickLevel(seat), game.ball());
    }
    hbDrawBall(on, game);
    hbDrawConfetti(on, game.confetti());
    on.restore();
    // The strips are in view pixels, hence after the restore that drops the field's scale. Coming
    // last, they darken players and ball at the ends as well.
    for (const HeadballScene::Strip& strip : vignette_) on.drawImage(strip.at, strip.picture);
  });
  drawInBands(p, QPointF(), frame_);
}

}  // namespace tavrune
