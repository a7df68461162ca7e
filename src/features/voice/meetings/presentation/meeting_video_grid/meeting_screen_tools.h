#pragma once

#include <QWidget>

class QToolButton;

namespace tavrune {

// The two tools of a meeting's presented screen, in a pill at its bottom
// corner: the pen switches drawing on the shared screen, the target
// pointing at it. Each shows whether it is on.
class MeetingScreenTools : public QWidget {
  Q_OBJECT
 public:
  explicit MeetingScreenTools(QWidget* parent);

  void setStates(bool drawing, bool pointing);
  QToolButton* pen() const { return pen_; }
  QToolButton* target() const { return target_; }

 Q_SIGNALS:
  void drawingToggled();
  void pointingToggled();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QToolButton* pen_;
  QToolButton* target_;
};

}  // namespace tavrune
