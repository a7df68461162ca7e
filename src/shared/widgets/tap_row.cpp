#include "shared/widgets/tap_row.h"

#include "shared/a11y/accessible_control.h"

#include <QMouseEvent>

namespace tavrune {

TapRow::TapRow(QWidget* parent) : QWidget(parent) { setAccessibleRole(this, QAccessible::ListItem); }

TapRow::TapRow(std::function<void()> onTap, QWidget* parent) : QWidget(parent) { setOnTap(std::move(onTap)); }

void TapRow::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  if (onTap_) {
    setCursor(Qt::PointingHandCursor);
    // A button for the keyboard and assistive technology too.
    makeActivatable(this, [this] {
      const std::function<void()> tap = onTap_;
      if (tap) tap();
    });
    setAccessibleRole(this, QAccessible::Button);
  } else {
    unsetCursor();
    makeActivatable(this, {});
    setFocusPolicy(Qt::NoFocus);
    setAccessibleRole(this, QAccessible::ListItem);
  }
}

void TapRow::mouseReleaseEvent(QMouseEvent* event) {
  // A press dragged off the row before release is no tap.
  if (!onTap_ || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  event->accept();
  // A copy: the action may delete the row, and with it onTap_.
  const std::function<void()> tap = onTap_;
  tap();
}

}  // namespace tavrune
