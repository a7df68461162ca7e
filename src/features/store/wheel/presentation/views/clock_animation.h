#pragma once

#include <QObject>

namespace tavrune {

class Timer;

// A run from 0 to 1 over a fixed time on the process clock, stepped about
// sixty times a second: the wheel's spin, its confetti and the reveal's
// fade. Nothing runs between runs.
class ClockAnimation : public QObject {
  Q_OBJECT
 public:
  static constexpr int kFrameMs = 16;

  ClockAnimation(qint64 durationMs, QObject* parent);
  ~ClockAnimation() override;

  qint64 durationMs() const { return durationMs_; }
  bool running() const { return running_; }
  // The linear progress, 0 to 1.
  qreal value() const { return value_; }

  // From 0 again; a run in progress is dropped without ending.
  void start();
  // Stops a run in progress; it ends without completing.
  void cancel();

 Q_SIGNALS:
  void ticked(qreal value);
  // `completed` is false for a cancelled run.
  void ended(bool completed);

 private:
  void step();

  qint64 durationMs_;
  qint64 startedMs_ = 0;
  qreal value_ = 0;
  bool running_ = false;
  Timer* frames_ = nullptr;
};

}  // namespace tavrune
