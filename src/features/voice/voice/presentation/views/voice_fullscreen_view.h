#pragma once

#include "core/voice_session/voice_types.h"
#include "shared/desktop/full_screen_hold.h"
#include "shared/status/page_layer.h"

#include <QPointer>

class QLabel;
class QToolButton;

namespace tavrune {

class Timer;
class VideoTileView;
class VoiceSession;

// One video of the room alone over the whole window, the window switched to
// full screen while it shows. The picture attaches once the window has
// stopped changing size (120 ms quiet after the switch), at the latest
// 700 ms after opening; until then, and once the track has left the room,
// the view is black. It closes on Escape, its exit button, or by itself when
// the track goes; closing gives the window back the state it had. A ringing
// call and the service strip stay over it.
class VoiceFullscreenView : public PageLayer {
  Q_OBJECT
 public:
  static constexpr int kQuietMs = 120;
  static constexpr int kAttachAtLatestMs = 700;

  // Covers the pages of `context`'s window until closed; deletes itself then.
  VoiceFullscreenView(VoiceSession& session, VoiceTile tile, QWidget* context);
  ~VoiceFullscreenView() override;

  const VoiceTile& tile() const { return tile_; }
  bool attached() const { return attached_; }
  bool closing() const { return closing_; }
  void close();

 Q_SIGNALS:
  void closed();

 protected:
  QRect layerRect(const QRect& area) const override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void attach();
  void check();
  void layOut();

  QPointer<VoiceSession> session_;
  VoiceTile tile_;
  FullScreenHold hold_;
  VideoTileView* video_;
  QLabel* label_;
  QToolButton* exit_;
  Timer* quiet_;
  Timer* latest_;
  bool attached_ = false;
  bool closing_ = false;
  bool closed_ = false;
};

}  // namespace tavrune
