#pragma once

#include <QString>

namespace tavrune {

class MediaRoomClient;

// Sets a remote track's playback volume on `room`, trying again every
// `retryMs` up to `tries` times while the backend refuses (it takes a volume
// only once the track has decoded its first buffer). Stops once the room is
// gone.
void setTrackVolumeWithRetry(MediaRoomClient* room, const QString& sid, double volume, int tries = 25,
                             qint64 retryMs = 80);

}  // namespace tavrune
