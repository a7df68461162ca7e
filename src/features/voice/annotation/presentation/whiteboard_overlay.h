#pragma once

#include <QList>
#include <QWidget>

namespace tavrune {

class AnnotationTransport;
class DrawingProtocol;
class SurfaceToolButton;
class WhiteboardCanvas;

// The voice room's shared whiteboard: everyone in the room who has it open
// draws on the same board ("wb" messages). Pens in seven colours and three
// widths, an eraser, undo and clear-all; the tools start at white, width 4,
// on every opening, and the board is asked of the others anew.
class WhiteboardOverlay : public QWidget {
  Q_OBJECT
 public:
  static const QList<quint32>& palette();
  static const QList<double>& widths();

  WhiteboardOverlay(AnnotationTransport& transport, QWidget* parent);
  ~WhiteboardOverlay() override;

  DrawingProtocol& protocol() const { return *protocol_; }

 Q_SIGNALS:
  // The close button: whoever shows the whiteboard closes it.
  void closeRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();

  DrawingProtocol* protocol_;
  WhiteboardCanvas* canvas_;
  QList<SurfaceToolButton*> colours_;
  QList<SurfaceToolButton*> widths_;
  SurfaceToolButton* eraser_;
};

}  // namespace tavrune
