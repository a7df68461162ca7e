#pragma once

#include <QColor>
#include <QSizeF>
#include <QWidget>

class QPainter;

namespace tavrune {

// The circular product mark, painted into a box of `size` at the painter's
// origin: a white disc, an accent ring, two accent bars and a gold bar; the
// accent is the user's unless one is given (the program's icon keeps the
// default, as the installed icon shows it).
void paintTavruneMark(QPainter& painter, const QSizeF& size, const QColor& accent = {});

// The mark in a fixed square box.
class TavruneMarkView : public QWidget {
 public:
  TavruneMarkView(int side, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tavrune
