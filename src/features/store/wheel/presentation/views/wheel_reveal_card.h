#pragma once

#include "features/store/wheel/domain/entities/wheel_reads.h"

#include <QWidget>

namespace tavrune {

// What the last spin won: the title, a line on the prize (the coins and,
// when the reply gave one, the new balance) and, for a win, a frame and a
// soft glow in the prize's colour.
class WheelRevealCard : public QWidget {
  Q_OBJECT
 public:
  explicit WheelRevealCard(const SpinOutcome& outcome, QWidget* parent = nullptr);

  QColor accent() const { return accent_; }
  // The detail line under the title.
  static QString detailText(const SpinOutcome& outcome);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool won_;
  QColor accent_;
};

}  // namespace tavrune
