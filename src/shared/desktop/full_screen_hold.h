#pragma once

#include <QPointer>
#include <QWidget>

namespace tavrune {

// A view's claim on the window's full screen: taking it switches the window
// to full screen, releasing it gives back the state the window had before
// (normal, maximised, or full screen already, which stays). Releasing twice,
// or a window gone meanwhile, does nothing.
class FullScreenHold {
 public:
  FullScreenHold() = default;
  FullScreenHold(const FullScreenHold&) = delete;
  FullScreenHold& operator=(const FullScreenHold&) = delete;
  ~FullScreenHold() { release(); }

  void take(QWidget* window);
  void release();
  bool held() const { return held_; }

 private:
  QPointer<QWidget> window_;
  Qt::WindowStates before_;
  bool held_ = false;
};

}  // namespace tavrune
