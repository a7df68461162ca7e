#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

namespace tavrune {

// The props of the painted worlds, each drawn once into the world picture
// about its centre `c`.
namespace cvprops {
void urn(QPainter& p, const QPointF& c);
void rug(QPainter& p, const QPointF& c, const QColor& colour, double w, double h, double angle = 0);
void bush(QPainter& p, const QPointF& c);
void wheel(QPainter& p, const QPointF& c, double r);
void wagon(QPainter& p, const QPointF& c);
void spicePile(QPainter& p, const QPointF& c, const QColor& spice);
void basket(QPainter& p, const QPointF& c);
void sack(QPainter& p, const QPointF& c);
void crate(QPainter& p, const QPointF& c, double side, double angle = 0);
void crateStack(QPainter& p, const QPointF& o);
void barrel(QPainter& p, const QPointF& c, bool water = false);
void hay(QPainter& p, const QPointF& c, double angle);
void stall(QPainter& p, const QPointF& c, const QColor& awning);
void coalPile(QPainter& p);
void anvil(QPainter& p);
void ropeCoil(QPainter& p);
void trough(QPainter& p);
// The counted fringe tassels of a rug `h` high, on each short end.
int rugTassels(double h);
}  // namespace cvprops

}  // namespace tavrune
