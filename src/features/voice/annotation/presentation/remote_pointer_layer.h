#pragma once

#include <QWidget>

namespace tavrune {

class AnnotationTransport;
class PointerBoard;

// The others' pointers and clicks over a shared screen, and the local
// user's own sent to them: hovering moves the own pointer on their screens,
// a press shows a ring everywhere. When the sharer's desktop does not answer
// within 4 s, a banner says the sharer will not see the pointers.
class RemotePointerLayer : public QWidget {
  Q_OBJECT
 public:
  // `sharer`: the participant whose screen this is.
  RemotePointerLayer(AnnotationTransport& transport, QString sharer, QWidget* parent);
  ~RemotePointerLayer() override;

  PointerBoard& board() const { return *board_; }
  // Keeps the banner below what stands at the top of the layer (a toolbar).
  void setTopInset(int inset);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refresh();
  void placeBanner();

  PointerBoard* board_;
  QWidget* banner_;
  int topInset_ = 0;
};

}  // namespace tavrune
