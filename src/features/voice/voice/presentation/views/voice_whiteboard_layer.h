#pragma once

#include "shared/status/page_layer.h"

#include <QPointer>

namespace tavrune {

class VoiceAnnotationTransport;
class VoiceSession;
class WhiteboardOverlay;

// The room's shared whiteboard over the whole window, on a dark veil. It
// closes by its close button or Escape, and deletes itself then; the board
// goes with it and is asked of the others again on the next opening.
class VoiceWhiteboardLayer : public PageLayer {
  Q_OBJECT
 public:
  VoiceWhiteboardLayer(VoiceSession& session, QWidget* context);

  WhiteboardOverlay* overlay() const { return overlay_; }
  void close();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  VoiceAnnotationTransport* transport_;
  WhiteboardOverlay* overlay_;
  bool closed_ = false;
};

}  // namespace tavrune
