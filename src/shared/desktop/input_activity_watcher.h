#pragma once

#include <QObject>

namespace tavrune {

class Timer;

// Follows the user's keys, clicks and input-method text in every window of
// the application and tells when none has come for `quietMs` (the quiet
// begins) and at the next one (it ends). A pointer that only moves or a
// wheel that scrolls is not typing and ends nothing. It starts as after an
// input, and while input keeps coming it holds one timer and starts it
// again only when the quiet is due.
class InputActivityWatcher : public QObject {
  Q_OBJECT
 public:
  explicit InputActivityWatcher(qint64 quietMs, QObject* parent = nullptr);

  bool quiet() const { return quiet_; }

 Q_SIGNALS:
  void quietChanged(bool quiet);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void quietDue();

  qint64 quietMs_;
  qint64 lastInputMs_;
  bool quiet_ = false;
  Timer* timer_ = nullptr;
};

}  // namespace tavrune
