#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

namespace tavrune {

class AnnotationLayer;
class AnnotationTransport;
class RemotePointerLayer;

// Drawing and pointing over one shared picture, for whatever view shows
// it: the host lays itself exactly over the drawn picture (setPictureRect),
// so 0..1000 spans the picture on every screen whatever the window's shape,
// and input outside the picture reaches neither layer. Each layer is made
// when switched on and dropped when switched off (it asks for the others'
// strokes on every opening). With both on, the pointer layer lies on top:
// hover moves the pointer, and a press or drag on it also reaches the
// drawing below.
class PresentedScreenLayers : public QWidget {
  Q_OBJECT
 public:
  struct Setup {
    // The participant whose screen it is (their desktop's answer counts).
    QString sharer;
    // Offers the eraser and clear-all.
    bool canModerate = true;
    // Over a meeting's presented screen: the presenter, whose clear empties
    // every board.
    std::optional<QString> presenter;
  };

  PresentedScreenLayers(AnnotationTransport& transport, Setup setup, QWidget* parent);
  ~PresentedScreenLayers() override;

  void setDrawing(bool on);
  void setPointing(bool on);
  bool drawing() const;
  bool pointing() const;
  // Where the picture is drawn, in the parent's coordinates; empty hides the layers.
  void setPictureRect(const QRect& rect);

  AnnotationLayer* annotation() const;
  RemotePointerLayer* pointer() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layOut();
  void updateShown();

  QPointer<AnnotationTransport> transport_;
  Setup setup_;
  QRect picture_;
  QPointer<AnnotationLayer> annotation_;
  QPointer<RemotePointerLayer> pointer_;
};

}  // namespace tavrune
