#pragma once

#include <QColor>
#include <QWidget>

namespace tavrune {

class Timer;

// An indeterminate circular progress indicator in the accent colour, turned
// by the process clock.
class Spinner : public QWidget {
  Q_OBJECT
 public:
  explicit Spinner(int size, QWidget* parent = nullptr);
  // Another colour than the accent, for a spinner drawn on the accent.
  void setColour(const QColor& colour);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  Timer* ticker_ = nullptr;
  int step_ = 0;
  QColor colour_;
};

}  // namespace tavrune
