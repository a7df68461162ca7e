/*
 * Keeps the listener's choices per participant identity (voice volume, screen volume, mute) and
 * puts them on the room's audio tracks. A setter stores the choice first and then calls apply,
 * which skips a null room, so a choice made early is kept until reapply brings it to a room.
 * lowered_ remembers the tracks set below full volume, which is how reset knows what to restore.
 */
#include "features/voice/meetings/presentation/controllers/meeting_audio.h"

#include "core/voice_session/media_room_client.h"
#include "core/voice_session/track_volume.h"

#include <algorithm>
#include <utility>

namespace tavrune {

MeetingAudio& MeetingAudio::instance() {
  // The object is never deleted, so it still exists for destructors that call reset() late in the
  // shutdown.
  static MeetingAudio* audio = new MeetingAudio;
  return *audio;
}

void MeetingAudio::setVolume(MediaRoomClient* room, const QString& identity, double volume) {
  volumes_.insert(identity, std::clamp(volume, 0.0, 1.0));
  apply(room, identity);
  Q_EMIT changed();
}

void MeetingAudio::setScreenVolume(MediaRoomClient* room, const QString& identity, double volume) {
  screenVolumes_.insert(identity, std::clamp(volume, 0.0, 1.0));
  apply(room, identity);
  Q_EMIT changed();
}

// Muting leaves the stored volume untouched: a voice at 0.4 returns to 0.4 when unmuted.
void MeetingAudio::setMuted(MediaRoomClient* room, const QString& identity, bool muted) {
  if (muted) {
    muted_.insert(identity);
  } else {
    muted_.remove(identity);
  }
  apply(room, identity);
  Q_EMIT changed();
}

bool MeetingAudio::hasScreenAudio(const MediaRoomClient* room, const QString& identity) {
  if (!room) return false;
  for (const ParticipantInfo& p : room->remoteParticipants()) {
    if (p.identity != identity) continue;
    for (const TrackPublication& t : p.tracks) {
      if (t.kind == TrackKind::Audio && t.source == TrackSource::ScreenShareAudio) return true;
    }
  }
  return false;
}

void MeetingAudio::reapply(MediaRoomClient* room) {
  // Collecting the identities in a set applies each one once, even if it has several choices.
  QSet<QString> identities(muted_);
  for (auto it = volumes_.cbegin(); it != volumes_.cend(); ++it) identities.insert(it.key());
  for (auto it = screenVolumes_.cbegin(); it != screenVolumes_.cend(); ++it) identities.insert(it.key());
  for (const QString& identity : identities) apply(room, identity);
}

void MeetingAudio::apply(MediaRoomClient* room, const QString& identity) {
  if (!room) return;
  if (room_ != room) {
    room_ = room;
    // The track ids belong to the room before; kept, they would describe tracks this room does not
    // have.
    lowered_.clear();
  }
  // Mute covers the voice only; the sound of a shared screen follows its own volume.
  const double voice = isMuted(identity) ? 0.0 : volumeOf(identity);
  const double screen = screenVolumeOf(identity);
  for (const ParticipantInfo& p : room->remoteParticipants()) {
    if (p.identity != identity) continue;
    for (const TrackPublication& t : p.tracks) {
      if (t.kind != TrackKind::Audio || !t.hasTrack) continue;
      const double volume = t.source == TrackSource::ScreenShareAudio ? screen : voice;
      // The backend keeps a volume on the track; full volume is only put
      // back where it was changed.
      if (volume == 1.0 && !lowered_.contains(t.sid)) continue;
      setTrackVolumeWithRetry(room, t.sid, volume);
      if (volume == 1.0) {
        lowered_.remove(t.sid);
      } else {
        lowered_.insert(t.sid);
      }
    }
  }
}

void MeetingAudio::reset() {
  // The tracks are restored first, since this needs both lowered_ and room_, which are cleared
  // below.
  if (room_) {
    for (const QString& sid : std::as_const(lowered_)) setTrackVolumeWithRetry(room_, sid, 1.0);
  }
  lowered_.clear();
  room_.clear();
  volumes_.clear();
  screenVolumes_.clear();
  muted_.clear();
}

}  // namespace tavrune
