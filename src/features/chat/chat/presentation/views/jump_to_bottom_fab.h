#pragma once

#include <QPointer>
#include <QToolButton>

class QScrollBar;

namespace tavrune {

// A small round down-arrow over a list, shown only while the list is more
// than 120 px above its end; a tap eases the list to its end over 250 ms.
class JumpToBottomFab : public QToolButton {
  Q_OBJECT
 public:
  static constexpr int kShowBelowEndPx = 120;

  explicit JumpToBottomFab(QScrollBar* controller, QWidget* parent = nullptr);

  // Follows the controller (also called on every change of it).
  void refresh();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<QScrollBar> controller_;
};

// Eases `bar` to its maximum over `durationMs` (no animation when animations
// are reduced).
void animateToEnd(QScrollBar* bar, int durationMs);

}  // namespace tavrune
