#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QLabel;
class QPainter;
class QWidget;

namespace tavrune {

// The icons of the kit's smaller views by name, drawn from the system's icon
// font (see material_icon.h) at any size.
enum class Glyph {
  bellRing,
  bellOff,
  atSign,
  check,
  campaign,
  snooze,
  block,
  eyeOff,
  zoomIn,
  zoomOut,
  rotateRight,
  clickTarget,
  verified,
  code,
  sportsController,
  smartDisplay,
  gamePad,
  musicNote,
  camera,
  forum,
  globe,
  link,
};

void paintGlyph(QPainter& painter, const QRectF& box, Glyph glyph, const QColor& color);
QPixmap glyphPixmap(Glyph glyph, int size, const QColor& color, qreal devicePixelRatio = 2.0);
// The icon as a QIcon (white strokes), e.g. for a settings category.
QIcon lineIcon(Glyph glyph);
// A fixed-size label showing the icon.
QLabel* glyphLabel(Glyph glyph, int size, const QColor& color, QWidget* parent = nullptr);

}  // namespace tavrune
