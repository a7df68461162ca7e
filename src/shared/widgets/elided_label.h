#pragma once

#include <QLabel>

namespace tavrune {

// One line of outside text, cut with an ellipsis on its reading side when
// the row is too narrow for it. text() keeps the whole text.
class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tavrune
