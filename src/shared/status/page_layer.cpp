#include "shared/status/page_layer.h"

#include "shared/status/app_layer.h"
#include "shared/status/page_layer_host.h"

namespace tavrune {

namespace {

QWidget* hostWidget(PageLayerHost* host) { return host ? dynamic_cast<QWidget*>(host) : nullptr; }

PageLayerHost* widgetHostAround(QWidget* context) {
  PageLayerHost* host = PageLayerHost::around(context);
  return hostWidget(host) ? host : nullptr;
}

}  // namespace

PageLayer::PageLayer(QWidget* context) : PageLayer(context, widgetHostAround(context)) {}

PageLayer::PageLayer(QWidget* context, PageLayerHost* host)
    : WindowLayer(host ? hostWidget(host) : (context ? context->window() : nullptr)), host_(host) {
  // A page's own layer is the page the user is on, not a layer over it.
  markAppLayer(this, false);
}

void PageLayer::placeOverPages() {
  relayout();
  if (host_) {
    host_->stackPageLayer(this);
  } else {
    raise();
  }
}

QRect PageLayer::layerRect(const QRect& area) const { return host_ ? host_->pageArea() : area; }

}  // namespace tavrune
