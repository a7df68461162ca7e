#pragma once

#include <QLabel>
#include <QStringList>

namespace tavrune {

// Outside text over at most `lines` lines (one by default), the last cut with
// an ellipsis on its reading side when the rest does not fit. text() keeps
// the whole text; only the painting is cut.
class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ElidedLabel(const QString& text, QWidget* parent = nullptr, int lines = 1);

  // The lines as they show at the label's present width.
  QStringList shownLines() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int lines_;
  // Lines shown at the last width: a wrapped label asks for their height.
  int shownCount_ = 1;
};

}  // namespace tavrune
