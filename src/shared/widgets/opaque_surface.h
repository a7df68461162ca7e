#pragma once

#include <QColor>
#include <QObject>

#include <functional>

class QWidget;

namespace tavrune {

// Keeps a widget filling its whole rectangle with one opaque colour, so that
// a repaint of a sliver of it (a caret's blink) paints that widget alone and
// none of the widgets behind it. A style sheet's polish turns a widget's own
// fill off (the sheet paints backgrounds itself), so the fill is put back,
// in the colour asked anew, after each polish and style change.
class OpaqueSurface : public QObject {
 public:
  OpaqueSurface(QWidget* surface, std::function<QColor()> colour);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void apply(QWidget* surface);

  std::function<QColor()> colour_;
};

}  // namespace tavrune
