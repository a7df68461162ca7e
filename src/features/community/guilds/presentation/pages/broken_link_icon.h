#pragma once

#include <QWidget>

namespace tavrune {

// Two chain links pulled apart, in the red accent of error marks: the
// invite did not lead anywhere.
class BrokenLinkIcon : public QWidget {
 public:
  BrokenLinkIcon(int size, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tavrune
