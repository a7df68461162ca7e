#pragma once

#include "shared/status/window_layer.h"

#include <qcoro/qcorotask.h>

namespace tavrune {

// A page shown over the whole window, above every page and earlier layer
// (a match's game page). It owns its content; closing it, or the content
// going away, removes it.
class FullScreenLayer : public WindowLayer {
  Q_OBJECT
 public:
  // Opens over `context`'s window (null context: none).
  static FullScreenLayer* open(QWidget* context, QWidget* content);
  // The layer that holds `inside`, or null.
  static FullScreenLayer* holding(QWidget* inside);

  QWidget* content() const { return content_; }
  // Hides now, emits closed() once and deletes itself later.
  void close();

 Q_SIGNALS:
  void closed();

 protected:
  QRect layerRect(const QRect& area) const override { return area; }

 private:
  FullScreenLayer(QWidget* window, QWidget* content);

  QWidget* content_;
  bool closing_ = false;
};

// Opens a layer and completes when it has closed, by any means (its window
// closing too).
QCoro::Task<> showFullScreenLayer(QWidget* context, QWidget* content);

}  // namespace tavrune
