#pragma once

#include <QAbstractButton>

namespace tavrune {

// A small on/off switch (checkable), mirrored in right-to-left layouts.
class ToggleSwitch : public QAbstractButton {
  Q_OBJECT
 public:
  explicit ToggleSwitch(QWidget* parent = nullptr);
  QSize sizeHint() const override { return QSize(40, 22); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tavrune
