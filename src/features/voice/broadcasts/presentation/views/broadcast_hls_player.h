#pragma once

#include <QImage>
#include <QUrl>
#include <QVideoFrame>
#include <QWidget>

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QSlider;
class QToolButton;
class QVideoSink;

namespace tavrune {

// Plays one HLS address at once, the picture fitted inside the view on
// black, painted here so that overlays stay above it, with a bar of its own:
// play or pause, a seek bar while the stream has a length, the time, and
// the sound (mute and volume). A stream that does not play stays black with
// no message. A new address needs a new player.
class BroadcastHlsPlayer : public QWidget {
  Q_OBJECT
 public:
  explicit BroadcastHlsPlayer(const QUrl& url, QWidget* parent = nullptr);
  ~BroadcastHlsPlayer() override;

  const QUrl& url() const { return url_; }
  QMediaPlayer* player() const { return player_; }
  QAudioOutput* audio() const { return audio_; }
  // The picture last shown (null before the first).
  const QImage& picture() const { return picture_; }
  int framesShown() const { return frames_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void onFrame(const QVideoFrame& frame);
  void takeFrame();
  void syncBar();
  void togglePlay();

  QUrl url_;
  QMediaPlayer* player_ = nullptr;
  QAudioOutput* audio_ = nullptr;
  QVideoSink* sink_ = nullptr;
  QVideoFrame pending_;
  bool takeQueued_ = false;
  QImage picture_;
  int frames_ = 0;
  QWidget* bar_ = nullptr;
  QToolButton* play_ = nullptr;
  QSlider* seek_ = nullptr;
  QLabel* time_ = nullptr;
  QToolButton* mute_ = nullptr;
  QSlider* volume_ = nullptr;
};

}  // namespace tavrune
