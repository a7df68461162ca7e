#pragma once

#include <QProxyStyle>

namespace tavrune {

// Fusion with the selection controls drawn from the theme: a check box or
// radio button is filled with the accent when selected. Style sheets cannot
// draw a check mark without an image asset, so these live here.
//
// It also gives the buttons of a dialog's button box their kind by role:
// only an accepting button is the primary (filled) one; Cancel, Close, Help
// and Reset are text buttons, unless the code chose a kind itself.
class BrandStyle : public QProxyStyle {
 public:
  BrandStyle();

  void polish(QWidget* widget) override;
  using QProxyStyle::polish;

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace tavrune
