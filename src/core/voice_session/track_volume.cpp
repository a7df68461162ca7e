/*
 * Sets a volume and, after a refusal or an exception, schedules itself again with one try fewer.
 */
#include "core/voice_session/track_volume.h"

#include "core/time/clock.h"
#include "core/voice_session/media_room_client.h"

#include <QPointer>

namespace tavrune {

void setTrackVolumeWithRetry(MediaRoomClient* room, const QString& sid, double volume, int tries, qint64 retryMs) {
  if (!room || tries <= 0) return;
  bool taken = false;
  try {
    taken = room->setTrackVolume(sid, volume);
  } catch (...) {
    taken = false;
  }
  // The last try schedules nothing: tries = 3 gives at most three calls and two waits.
  if (taken || tries == 1) return;
  QPointer<MediaRoomClient> guard(room);
  Clock::instance().singleShot(retryMs, room, [guard, sid, volume, tries, retryMs] {
    if (guard) setTrackVolumeWithRetry(guard, sid, volume, tries - 1, retryMs);
  });
}

}  // namespace tavrune
