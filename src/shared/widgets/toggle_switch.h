#pragma once

#include <QAbstractButton>
#include <QColor>

namespace tavrune {

// A small on/off switch (checkable), mirrored in right-to-left layouts.
class ToggleSwitch : public QAbstractButton {
  Q_OBJECT
 public:
  explicit ToggleSwitch(QWidget* parent = nullptr);
  QSize sizeHint() const override { return QSize(40, 22); }
  // The track's colours, on and off (the brand colour and a faint shade
  // unless set): a dark surface needs a lighter track to show it.
  void setTrackColours(const QColor& on, const QColor& off);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor on_;
  QColor off_;
};

}  // namespace tavrune
