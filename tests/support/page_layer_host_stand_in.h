#pragma once

// A root view in small, for the views a page opens over the whole window:
// the pages below a strip at the top, and one app-wide layer (standing for
// a ringing call) that such views must leave over them.

#include "shared/status/page_layer_host.h"

#include <QWidget>

namespace tavrune::testing {

class PageLayerHostStandIn : public QWidget, public PageLayerHost {
 public:
  static constexpr int kStrip = 28;

  explicit PageLayerHostStandIn(QSize size = QSize(1400, 900)) {
    resize(size);
    page = new QWidget(this);
    page->setObjectName(QStringLiteral("standInPage"));
    page->setGeometry(pageArea());
    appWide = new QWidget(this);
    appWide->setObjectName(QStringLiteral("standInCallBanner"));
    appWide->setGeometry(0, 0, 360, 72);
    show();
  }

  QRect pageArea() const override { return rect().adjusted(0, kStrip, 0, 0); }
  void stackPageLayer(QWidget* layer) override { layer->stackUnder(appWide); }

  // Whether `layer` is one of the host's, over the page and under the
  // app-wide layer.
  bool standsBetween(const QWidget* layer) const {
    const QObjectList order = children();
    const qsizetype at = order.indexOf(const_cast<QWidget*>(layer));
    return at >= 0 && order.indexOf(page) < at && at < order.indexOf(appWide);
  }

  QWidget* page = nullptr;
  QWidget* appWide = nullptr;
};

}  // namespace tavrune::testing
