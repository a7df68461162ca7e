#pragma once

#include "features/games/battleship/presentation/battleship_board_picture.h"

#include <QColor>
#include <QPainter>
#include <QRectF>

// What the passes of the battleship board painter share: the display's
// colours, the cell size and clock of one paint, texts and brackets.
namespace tavrune::bspaint {

inline constexpr QRgb kGreen = 0xFF4FE08A;
inline constexpr QRgb kFoam = 0xFFDCEBF5;
inline constexpr QRgb kAlarm = 0xFFFF5252;
inline constexpr QRgb kSmoke = 0xFF565B62;

inline QColor at(QRgb rgb, qreal opacity) {
  QColor c = QColor::fromRgba(rgb);
  c.setAlphaF(float(std::clamp<qreal>(opacity, 0, 1)));
  return c;
}

// One paint: the canvas, its cell, the time.
struct Frame {
  QPainter& p;
  qreal w;
  qreal h;
  qreal c;
  qint64 nowMs;
  qreal t;
  QPointF centre(int x, int y) const { return QPointF((x + 0.5) * c, (y + 0.5) * c); }
  qreal atLeast(qreal cells, qreal px) const { return std::max(cells * c, px); }
};

inline void disc(QPainter& p, QPointF centre, qreal radius, const QBrush& brush) {
  p.setPen(Qt::NoPen);
  p.setBrush(brush);
  p.drawEllipse(centre, radius, radius);
}

inline void ring(QPainter& p, QPointF centre, qreal radius, const QColor& colour, qreal width) {
  p.setPen(QPen(colour, width));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(centre, radius, radius);
}

// An oval (a disc) of `colour` at `opacity`, scaled from a kept picture: for
// the ones that grow, fade and drift every frame (glints, smoke, spray).
void keptOval(QPainter& p, const QRectF& oval, QRgb colour, qreal opacity);
inline void keptDisc(QPainter& p, QPointF centre, qreal radius, QRgb colour, qreal opacity) {
  keptOval(p, QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), colour, opacity);
}

// Semi-bold monospace, laid out once per text and size, drawn in any colour.
enum class TextAnchor { centre, topCentre, leftMiddle, topRight };
void drawText(QPainter& p, const QString& text, QColor colour, qreal size, QPointF at, TextAnchor anchor);

// Four corner brackets, each arm 0.28 of the rectangle's shorter side.
void lockBrackets(QPainter& p, const QRectF& r, const QColor& colour, qreal width);

// Layer 3: the ships (only when they are shown).
void fleetPass(const Frame& f, const BsBoardPicture& picture);
// Layer 5: the effects of recent shots.
void fxPass(const Frame& f, const BsBoardPicture& picture);
// Layer 6, on a board to fire at: the radar's sweep, a turn every 7.85 s.
void radarPass(const Frame& f);

}  // namespace tavrune::bspaint
