#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>

class QLabel;

namespace tavrune {

class Timer;

// "100:00:05": whole hours (not capped at a day), minutes and seconds, each
// at least two digits; a negative remainder reads as zero.
QString dailyCountdownText(qint64 remainingMs);

// The chip that counts down to the next daily reward (or the next spin of
// the wheel) and, once the target has passed, runs its action once for that
// target. One timer, stopped with
// the chip.
class DailyCountdown : public QWidget {
  Q_OBJECT
 public:
  // `alreadyRan`: the action ran for this target in an earlier chip (the
  // page was rebuilt), so it does not run again.
  DailyCountdown(QDateTime target, std::function<void()> onReached, bool alreadyRan = false, QWidget* parent = nullptr);
  ~DailyCountdown() override;

  void setTarget(const QDateTime& target);
  // The text before the time ("store_next_reward" unless set).
  void setLabelKey(const QString& key);
  QString text() const;

 private:
  void tick();

  QDateTime target_;
  QString labelKey_ = QStringLiteral("store_next_reward");
  std::function<void()> onReached_;
  bool ran_ = false;
  Timer* timer_ = nullptr;
  QLabel* label_ = nullptr;
};

}  // namespace tavrune
