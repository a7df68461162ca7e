#pragma once

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

namespace tavrune {

class OverlayVoiceSource;
class Timer;

// True exactly when the switch is on, the user is in voice and a game is in
// front.
bool overlayShouldShow(bool enabled, const QString& game, bool inVoice);

// While the switch is on and the user is in voice, decides once a second whether the native in-game overlay is wanted and
// feeds it the channel title and the speakers ("halvoret/overlay").
class OverlayService : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kTickMs = 1000;

  using QObject::QObject;
  static OverlayService& instance();

  void setVoiceSource(OverlayVoiceSource* voice);
  // Once per process: listens to the voice session; ticks while the overlay
  // could show.
  void start();
  // After the switch changed: turning it off hides at once.
  void applySetting();

  bool started() const { return started_; }
  bool shown() const { return shown_; }

  // Whether the once-a-second look for a game runs.
  bool ticking() const;

  // One tick, as the timer runs it (public for tests).
  QCoro::Task<> tick();

 private:
  bool inVoice() const;
  QCoro::Task<> show();
  QCoro::Task<> hide();
  QCoro::Task<> push();
  void onVoiceChanged();
  void followState();

  QPointer<OverlayVoiceSource> voice_;
  Timer* timer_ = nullptr;
  bool started_ = false;
  bool shown_ = false;
  bool ticking_ = false;
  bool pushing_ = false;
  bool pushAgain_ = false;
};

}  // namespace tavrune
