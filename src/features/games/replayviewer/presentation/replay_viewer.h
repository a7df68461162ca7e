#pragma once

#include "features/games/replayviewer/domain/replay_playback.h"
#include "features/games/replayviewer/domain/replay_record.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QSlider;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace tavrune {

class Timer;

// One replay, position by position: by hand with the slider and the
// previous and next buttons, or played on every 700 ms. The autoplay timer
// runs only while playing, and play stops when the viewer is hidden.
class ReplayViewer : public QWidget {
  Q_OBJECT
 public:
  ReplayViewer(qint64 id, std::function<void()> back, QWidget* parent = nullptr);

  bool loading() const { return loading_; }
  const ReplayPlayback& playback() const { return playback_; }
  const ReplayRecord& record() const { return record_; }
  bool timerRunning() const;

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  QCoro::Task<> load(qint64 id);
  void togglePlay();
  void showPosition();
  QWidget* board(QWidget* parent);

  ReplayRecord record_;
  ReplayPlayback playback_;
  bool loading_ = true;
  Timer* timer_ = nullptr;
  QLabel* title_ = nullptr;
  QStackedLayout* stack_ = nullptr;
  QVBoxLayout* boardHost_ = nullptr;
  QPointer<QWidget> board_;
  QLabel* position_ = nullptr;
  QSlider* slider_ = nullptr;
  QToolButton* previous_ = nullptr;
  QToolButton* play_ = nullptr;
  QToolButton* next_ = nullptr;
};

}  // namespace tavrune
