#pragma once

#include <QLabel>

namespace tavrune {

// A label that wraps its text over at most `lines` lines and ends the last
// with an ellipsis when the rest does not fit.
class ElidedLinesLabel : public QLabel {
  Q_OBJECT
 public:
  ElidedLinesLabel(QString text, int lines, QWidget* parent = nullptr);

  const QString& fullText() const { return full_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fit();

  QString full_;
  int lines_;
};

}  // namespace tavrune
