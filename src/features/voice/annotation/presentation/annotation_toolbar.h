#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace tavrune {

class DrawingProtocol;
class SurfaceToolButton;

// The tools over a shared screen: five colours, the highlighter, three pen
// widths (hidden while the highlighter is on), and with `canModerate` the
// eraser and clear-all, plus undo. Settings start afresh on every opening.
class AnnotationToolbar : public QWidget {
  Q_OBJECT
 public:
  static const QList<quint32>& palette();
  static const QList<double>& widths();

  AnnotationToolbar(DrawingProtocol& protocol, bool canModerate, QWidget* parent);

  bool eraser() const { return eraser_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();

  QPointer<DrawingProtocol> protocol_;
  QList<SurfaceToolButton*> colours_;
  QList<SurfaceToolButton*> widths_;
  SurfaceToolButton* highlight_;
  SurfaceToolButton* eraserButton_ = nullptr;
  bool eraser_ = false;
};

}  // namespace tavrune
