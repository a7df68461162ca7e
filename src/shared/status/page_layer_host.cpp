/*
 * Walks up the parent chain, starting with the widget itself, to the nearest PageLayerHost.
 */
#include "shared/status/page_layer_host.h"

#include <QWidget>

namespace tavrune {

PageLayerHost* PageLayerHost::around(QWidget* inside) {
  for (QWidget* w = inside; w; w = w->parentWidget()) {
    if (auto* host = dynamic_cast<PageLayerHost*>(w)) return host;
  }
  return nullptr;
}

}  // namespace tavrune
