#pragma once

#include "features/voice/annotation/presentation/stroke_painter.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace tavrune {

class AnnotationToolbar;
class AnnotationTransport;
class DrawingProtocol;

// The drawing laid exactly over a shared screen's picture: everyone who has
// it open draws on the same strokes ("ann" messages). Its toolbar stands in
// the layer's parent at the top centre, so it can be raised over a pointer
// layer laid above the drawing.
class AnnotationLayer : public QWidget {
  Q_OBJECT
 public:
  // `presenter`: over a meeting's presented screen, the one whose clear
  // empties every board; none in a voice room.
  AnnotationLayer(AnnotationTransport& transport, bool canModerate, std::optional<QString> presenter, QWidget* parent);
  ~AnnotationLayer() override;

  DrawingProtocol& protocol() const { return *protocol_; }
  AnnotationToolbar* toolbar() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void placeToolbar();
  void input(QPointF local, bool start);

  DrawingProtocol* protocol_;
  QPointer<AnnotationToolbar> toolbar_;
  StrokePainter painter_{StrokeLook::Annotation};
  bool pressed_ = false;
};

}  // namespace tavrune
