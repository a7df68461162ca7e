#pragma once

#include <QEvent>
#include <QObject>

namespace tavrune::testing {

// Counts the paints the widgets it is installed on receive.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace tavrune::testing
