#include "features/voice/voice/presentation/views/voice_whiteboard_layer.h"

#include "features/voice/annotation/data/voice_annotation_transport.h"
#include "features/voice/annotation/presentation/whiteboard_overlay.h"

#include <QKeyEvent>
#include <QPainter>

namespace tavrune {

VoiceWhiteboardLayer::VoiceWhiteboardLayer(VoiceSession& session, QWidget* context) : PageLayer(context) {
  setObjectName(QStringLiteral("voiceWhiteboardLayer"));
  setFocusPolicy(Qt::StrongFocus);
  transport_ = new VoiceAnnotationTransport(session, this);
  overlay_ = new WhiteboardOverlay(*transport_, this);
  connect(overlay_, &WhiteboardOverlay::closeRequested, this, &VoiceWhiteboardLayer::close);
  placeOverPages();
  setFocus(Qt::OtherFocusReason);
}

void VoiceWhiteboardLayer::close() {
  if (closed_) return;
  closed_ = true;
  hide();
  deleteLater();
}

void VoiceWhiteboardLayer::resizeEvent(QResizeEvent* event) {
  PageLayer::resizeEvent(event);
  overlay_->setGeometry(rect());
}

void VoiceWhiteboardLayer::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    event->accept();
    return;
  }
  event->ignore();
}

void VoiceWhiteboardLayer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 222));
}

}  // namespace tavrune
