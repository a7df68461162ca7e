#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>

class QLabel;

namespace tavrune {

class Timer;

// The wait until the next spin, in the spin button's place: "wheel_cooldown"
// and the time left as hours (two digits at least), minutes and seconds. It
// ticks once a second and, once `until` has passed, runs `onDone` once for
// that target; one timer, stopped with the chip.
class SpinCountdown : public QWidget {
  Q_OBJECT
 public:
  SpinCountdown(QDateTime until, std::function<void()> onDone, QWidget* parent = nullptr);
  ~SpinCountdown() override;

  // A new target may run `onDone` again.
  void setUntil(const QDateTime& until);
  QString text() const;

 private:
  void tick();

  QDateTime until_;
  std::function<void()> onDone_;
  bool fired_ = false;
  Timer* timer_ = nullptr;
  QLabel* label_ = nullptr;
};

}  // namespace tavrune
