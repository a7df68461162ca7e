#pragma once

#include "features/voice/annotation/presentation/stroke_painter.h"

#include <QPointer>
#include <QWidget>

namespace tavrune {

class DrawingProtocol;

// The whiteboard's drawing area: a dark rounded board that takes every
// press and drag on it, drawing or (with the eraser) erasing.
class WhiteboardCanvas : public QWidget {
  Q_OBJECT
 public:
  WhiteboardCanvas(DrawingProtocol& protocol, QWidget* parent);

  void setEraser(bool on) { eraser_ = on; }
  bool eraser() const { return eraser_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPointF toBoard(QPointF local) const;

  QPointer<DrawingProtocol> protocol_;
  StrokePainter painter_{StrokeLook::Whiteboard};
  bool eraser_ = false;
  bool pressed_ = false;
};

}  // namespace tavrune
