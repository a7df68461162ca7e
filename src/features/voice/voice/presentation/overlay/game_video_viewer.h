#pragma once

#include "core/voice_session/voice_types.h"
#include "shared/status/page_layer.h"

#include <QPointer>

namespace tavrune {

class VoiceSession;

// One video of the room over the whole window, black around it, with its
// label and a close button; a ringing call and the service strip stay over
// it. It closes by itself when the track leaves the room (the share
// stopped, the camera went off, the person left).
class GameVideoViewer : public PageLayer {
  Q_OBJECT
 public:
  // Opens over the pages of `context`'s window.
  GameVideoViewer(VoiceSession& session, VoiceTile tile, QWidget* context);

  const VoiceTile& tile() const { return tile_; }
  bool gone() const { return gone_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void onSession();

  QPointer<VoiceSession> session_;
  VoiceTile tile_;
  bool gone_ = false;
};

}  // namespace tavrune
