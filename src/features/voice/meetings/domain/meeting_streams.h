#pragma once

#include "core/voice_session/media_room_client.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrune {

// One thing a meeting's grid shows: a participant's camera or screen, or the
// participant alone when it shows no video.
struct MeetingStream {
  ParticipantInfo participant;
  bool local = false;
  std::optional<TrackPublication> track;
  bool share = false;
  // The identity, ":", and the track's id, or ":none" without a track: each
  // participant's picture-less stream keeps a key of its own.
  QString key;
};

// The local participant first, then the others in the room's order; each
// unmuted video track is a stream, a participant without one gets a stream
// of its own. Shares come first, the rest keep their order.
QList<MeetingStream> meetingStreams(const std::optional<ParticipantInfo>& local,
                                    const QList<ParticipantInfo>& remotes);

// Columns of the grid at an available width.
int meetingGridColumns(int width);

// The stream the pin names, or none: a pin whose stream is gone leaves the
// grid unpinned while it stays remembered.
const MeetingStream* pinnedStream(const QList<MeetingStream>& streams, const QString& pinnedKey);

enum class MeetingVolumeBadge { Muted, Lowered, Normal };
MeetingVolumeBadge meetingVolumeBadge(bool muted, double volume);

// The first character of a label, upper-cased; "?" for an empty one.
QString meetingInitial(const QString& label);

}  // namespace tavrune
