/*
 * Paints a strip of fixed height that stretches in width, building its fill from the stored data
 * on every paint; missing data becomes an empty object, which still gets the default fill.
 */
#include "shared/cosmetics/cosmetic_banner.h"

#include "shared/cosmetics/cosmetic_fill.h"

#include <QPainter>

namespace tavrune {

CosmeticBanner::CosmeticBanner(const std::optional<QJsonObject>& banner, int height, QWidget* parent)
    : QWidget(parent), banner_(banner.value_or(QJsonObject{})) {
  setObjectName(QStringLiteral("cosmeticBanner"));
  setFixedHeight(height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CosmeticBanner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  cosmeticFillDecoration(banner_, 8).paint(p, QRectF(rect()));
}

}  // namespace tavrune
