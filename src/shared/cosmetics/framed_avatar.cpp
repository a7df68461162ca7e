/*
 * Wraps an avatar in a layout whose margin is the ring: the circle is painted over the whole
 * widget, and the avatar, a child drawn on top, covers its middle.
 */
#include "shared/cosmetics/framed_avatar.h"

#include "shared/cosmetics/cosmetic_fill.h"

#include <QPainter>
#include <QVBoxLayout>

namespace tavrune {

FramedAvatar::FramedAvatar(QWidget* avatar, const std::optional<QJsonObject>& frame, int ringWidth, QWidget* parent)
    : QWidget(parent), frame_(frame.value_or(QJsonObject{})) {
  setObjectName(QStringLiteral("framedAvatar"));
  auto* layout = new QVBoxLayout(this);
  const int inset = framed() ? ringWidth : 0;
  layout->setContentsMargins(inset, inset, inset, inset);
  // Holds the widget at the layout's size: an avatar 40 wide with a ring of 3 gives 46.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  avatar->setParent(this);
  layout->addWidget(avatar);
}

void FramedAvatar::paintEvent(QPaintEvent*) {
  if (!framed()) return;
  QPainter p(this);
  cosmeticFillDecoration(frame_, 0, FillShape::circle).paint(p, QRectF(rect()));
}

}  // namespace tavrune
