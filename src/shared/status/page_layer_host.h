#pragma once

#include <QRect>

class QWidget;

namespace tavrune {

// The view that holds the pages and stacks the app-wide layers over them
// (the root view). A layer a page opens over the whole window (a match's
// page) goes in between: over every page and every such layer opened before
// it, under the app-wide layers (a ringing call, the service strip, the
// voice window), which stay in sight and in reach over a game.
class PageLayerHost {
 public:
  virtual ~PageLayerHost() = default;

  // The rectangle the pages take, in the host's coordinates.
  virtual QRect pageArea() const = 0;
  // Stacks `layer`, a child of the host, as said above.
  virtual void stackPageLayer(QWidget* layer) = 0;

  // The host `inside` is shown in, or null outside any.
  static PageLayerHost* around(QWidget* inside);
};

}  // namespace tavrune
