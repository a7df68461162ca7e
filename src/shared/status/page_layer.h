#pragma once

#include "shared/status/window_layer.h"

namespace tavrune {

class PageLayerHost;

// A layer a page opens over the whole window (a match, a video shown alone):
// inside the root view around the page, stacked over every page and every
// such layer opened before it, under the app-wide layers (a ringing call,
// the service strip, the voice window), and under the service strip's
// place; outside any root view, over the whole of the page's window.
class PageLayer : public WindowLayer {
  Q_OBJECT
 public:
  // `context` is a widget of the page that opens the layer.
  explicit PageLayer(QWidget* context);

  // The root view the layer stands in, or null.
  PageLayerHost* host() const { return host_; }

 protected:
  // Places and stacks the layer once it has its content (the end of a
  // subclass's constructor).
  void placeOverPages();
  QRect layerRect(const QRect& area) const override;

 private:
  PageLayer(QWidget* context, PageLayerHost* host);

  PageLayerHost* host_;  // the parent, when it is a root view
};

}  // namespace tavrune
