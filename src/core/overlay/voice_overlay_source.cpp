#include "core/overlay/voice_overlay_source.h"

#include "core/voice_session/voice_session.h"

namespace tavrune {

VoiceOverlaySource::VoiceOverlaySource(VoiceSession& voice, QObject* parent)
    : OverlayVoiceSource(parent), voice_(&voice) {
  connect(&voice, &VoiceSession::changed, this, &OverlayVoiceSource::changed);
  connect(&voice, &VoiceSession::activityData, this, &OverlayVoiceSource::activityData);
}

bool VoiceOverlaySource::inRoom() const { return voice_ && voice_->connected(); }

QString VoiceOverlaySource::channelName() const { return voice_ ? voice_->channelName() : QString(); }

QString VoiceOverlaySource::guildName() const { return voice_ ? voice_->guildName() : QString(); }

QList<OverlaySpeaker> VoiceOverlaySource::members() const {
  QList<OverlaySpeaker> speakers;
  if (!voice_) return speakers;
  for (const VoiceMember& m : voice_->members()) speakers.append(OverlaySpeaker{m.name, m.talking, m.muted, m.me});
  return speakers;
}

QString VoiceOverlaySource::username() const { return voice_ ? voice_->username() : QString(); }

bool VoiceOverlaySource::sharingScreen() const { return voice_ && voice_->screenOn(); }

bool VoiceOverlaySource::sourceIsWindow() const { return voice_ && voice_->sourceIsWindow(); }

QString VoiceOverlaySource::sourceId() const {
  if (!voice_ || !voice_->sourceId()) return QString();
  const QString& id = *voice_->sourceId();
  // The share picker names screens "screen:<index>"; the pointer overlay
  // finds the shared monitor by that index alone.
  static const QLatin1String kScreenPrefix("screen:");
  if (id.startsWith(kScreenPrefix)) {
    bool isIndex = false;
    const int index = id.mid(kScreenPrefix.size()).toInt(&isIndex);
    if (isIndex && index >= 0) return QString::number(index);
  }
  return id;
}

void VoiceOverlaySource::publishActivityData(const QVariantMap& message) {
  if (!voice_) return;
  // Sending is fire and forget; the session swallows its own failures.
  [](QCoro::Task<> sending) -> QCoro::Task<> {
    try {
      co_await std::move(sending);
    } catch (...) {
    }
  }(voice_->publishActivityData(message));
}

}  // namespace tavrune
