#pragma once

#include <QPointF>
#include <QWidget>

namespace tavrune {

class CropSession;

// The fixed 300-wide frame: paints the session's framed part over its whole
// area and turns drags and wheel steps into pan and zoom.
class CropFrame : public QWidget {
  Q_OBJECT
 public:
  CropFrame(CropSession& session, bool circle, QWidget* parent = nullptr);

  void refresh();

 Q_SIGNALS:
  void zoomChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  CropSession& session_;
  bool circle_;
  bool dragging_ = false;
  QPointF last_;
};

}  // namespace tavrune
