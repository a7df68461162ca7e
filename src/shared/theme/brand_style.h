#pragma once

#include <QProxyStyle>

namespace tavrune {

// Fusion with the selection controls drawn from the theme: a check box or
// radio button is filled with the accent when selected. Style sheets cannot
// draw a check mark without an image asset, so these live here.
class BrandStyle : public QProxyStyle {
 public:
  BrandStyle();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace tavrune
