/*
 * Draws a round avatar through CircleAvatar and paints a centred robot over its ground whenever
 * the base has no image.
 */
#include "features/identity/developers/presentation/pages/bots/bot_avatar.h"

#include "shared/theme/brand.h"
#include "shared/widgets/material_icon.h"

#include <QPainter>

namespace tavrune {

namespace {

const QColor kBotAvatarGround(0x42, 0x42, 0x42);

}  // namespace

BotAvatar::BotAvatar(int radius, const QString& iconPath, QWidget* parent)
    : CircleAvatar(radius, kBotAvatarGround, iconPath, QString(), radius, parent), radius_(radius) {
  setObjectName(QStringLiteral("botAvatar"));
}

void BotAvatar::paintEvent(QPaintEvent* event) {
  CircleAvatar::paintEvent(event);
  if (hasImage()) return;
  // The robot's side is ten ninths of the radius, in whole pixels: radius 28 gives 280 / 9 = 31,
  // placed 12 pixels in on a 56 pixel wide widget.
  const int side = radius_ * 10 / 9;
  QPainter p(this);
  const QPixmap robot = materialPixmap(QStringLiteral("smart_toy"), side, kBrand());
  p.drawPixmap(QPoint((width() - side) / 2, (height() - side) / 2), robot);
}

}  // namespace tavrune
