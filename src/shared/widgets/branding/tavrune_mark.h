#pragma once

#include <QSizeF>
#include <QWidget>

class QPainter;

namespace tavrune {

// The circular product mark, painted into a box of `size` at the painter's
// origin: a white disc, an accent ring, two accent bars and a gold bar.
void paintTavruneMark(QPainter& painter, const QSizeF& size);

// The mark in a fixed square box.
class TavruneMarkView : public QWidget {
 public:
  TavruneMarkView(int side, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tavrune
