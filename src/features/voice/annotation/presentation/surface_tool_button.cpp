/*
 * A toolbar button that draws itself as a colour dot, a width dot or an icon, according to the
 * kind its factory function gave it. The factories fill in only the fields their kind needs after
 * the shared constructor has set size, label and focus. Choosing a button changes its look and its
 * accessible state together; a click alone does not choose it here, so the owner calls setChosen.
 */
#include "features/voice/annotation/presentation/surface_tool_button.h"

#include "shared/a11y/accessible_control.h"
#include "shared/a11y/accessible_kit.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/plain_tooltip.h"

#include <QPainter>

#include <algorithm>

namespace tavrune {

SurfaceToolButton::SurfaceToolButton(Kind kind, int cell, const QString& label, QWidget* parent)
    : QAbstractButton(parent), kind_(kind), cell_(cell) {
  setFixedSize(cell, cell);
  setCursor(Qt::PointingHandCursor);
  setPlainToolTip(this, label);
  setAccessibleName(label);
  // Focus comes by Tab and not by clicking, so a mouse click does not bring up the dotted focus
  // ring.
  setFocusPolicy(Qt::TabFocus);
}

SurfaceToolButton* SurfaceToolButton::colourDot(QColor colour, int cell, const QString& label, QWidget* parent) {
  auto* b = new SurfaceToolButton(Kind::Colour, cell, label, parent);
  b->colour_ = colour;
  b->diameter_ = cell;
  return b;
}

SurfaceToolButton* SurfaceToolButton::widthDot(double diameter, int cell, const QString& label, QWidget* parent) {
  auto* b = new SurfaceToolButton(Kind::Width, cell, label, parent);
  b->diameter_ = diameter;
  return b;
}

SurfaceToolButton* SurfaceToolButton::iconButton(const QString& icon, int cell, const QString& label, QWidget* parent) {
  auto* b = new SurfaceToolButton(Kind::Icon, cell, label, parent);
  b->icon_ = icon;
  return b;
}

void SurfaceToolButton::setChosen(bool chosen) {
  if (chosen_ == chosen) return;
  chosen_ = chosen;
  setAccessibleSelected(this, chosen);
  update();
}

void SurfaceToolButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The inset is half the 3-pixel chosen ring, since a pen straddles its outline: in a 32-pixel
  // cell the ellipse is 29 wide and the ring's outer edge just reaches 32.
  const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  const QPointF centre = QRectF(rect()).center();
  switch (kind_) {
    case Kind::Colour:
      p.setBrush(colour_);
      p.setPen(chosen_ ? QPen(Qt::white, 3) : QPen(QColor(255, 255, 255, 64), 1));
      p.drawEllipse(box);
      break;
    case Kind::Width: {
      if (chosen_) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawEllipse(QRectF(rect()));
      }
      p.setPen(Qt::NoPen);
      p.setBrush(chosen_ ? QColor(Qt::white) : QColor(255, 255, 255, 120));
      p.drawEllipse(centre, diameter_ / 2, diameter_ / 2);
      break;
    }
    case Kind::Icon: {
      if (chosen_) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawEllipse(QRectF(rect()));
      }
      // Integer arithmetic with a floor of 12: a cell of 32 gives 19, 40 gives 23, and 16 would
      // give 9 but is raised to 12.
      const int size = std::max(12, cell_ * 19 / 32);
      const QPixmap glyph =
          materialPixmap(icon_, size, chosen_ ? QColor(Qt::white) : QColor(255, 255, 255, 160), devicePixelRatioF());
      p.drawPixmap(QPointF(centre.x() - size / 2.0, centre.y() - size / 2.0), glyph);
      break;
    }
  }
  if (hasFocus()) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1, Qt::DotLine));
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
}

}  // namespace tavrune
