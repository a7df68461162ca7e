#pragma once

#include <QLabel>
#include <QTextLayout>

namespace tavrune {

// A label of one plain line whose text is shaped once per text and font and
// then drawn as the toolkit's label draws it: QLabel shapes its text again
// on every paint, most of a label's cost in a frame that repaints a table
// of them. Labels with a frame, margin, indent, wrapping or more than one
// line paint as a QLabel does.
class ShapedOnceLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool drawnAsOneLine() const;

  QTextLayout shaped_;
  QString shapedText_;
  QString shapedFont_;
  Qt::LayoutDirection shapedDirection_ = Qt::LeftToRight;
};

}  // namespace tavrune
