#pragma once

#include "shared/status/window_layer.h"

namespace tavrune {

// The place of an overlay whose subsystem has not landed yet (the voice
// window, the incoming-call banner, the meeting return pill): it covers
// nothing and takes no input.
class EmptyLayer : public WindowLayer {
  Q_OBJECT
 public:
  EmptyLayer(const QString& name, QWidget* parent) : WindowLayer(parent) {
    setObjectName(name);
    relayout();
  }

 protected:
  QRect layerRect(const QRect&) const override { return {}; }
};

}  // namespace tavrune
