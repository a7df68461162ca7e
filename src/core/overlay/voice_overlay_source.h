#pragma once

#include "core/overlay/overlay_voice_source.h"

#include <QPointer>

namespace tavrune {

class VoiceSession;

// The voice session as the in-game and pointer overlays read it. It passes
// on the session's change notifications (already coalesced there) and the
// data messages of the room's "activity" topic.
class VoiceOverlaySource : public OverlayVoiceSource {
  Q_OBJECT
 public:
  explicit VoiceOverlaySource(VoiceSession& voice, QObject* parent = nullptr);

  bool inRoom() const override;
  QString channelName() const override;
  QString guildName() const override;
  QList<OverlaySpeaker> members() const override;
  QString username() const override;

  bool sharingScreen() const override;
  bool sourceIsWindow() const override;
  // The monitor index of a shared screen ("screen:1" is "1"); any other
  // source as the session names it.
  QString sourceId() const override;
  void publishActivityData(const QVariantMap& message) override;

 private:
  QPointer<VoiceSession> voice_;
};

}  // namespace tavrune
