/*
 * Flattens the participants into the ordered list of streams a grid shows, and holds the rules for
 * its columns, pin, volume badge and initials, each computed from its arguments alone.
 */
#include "features/voice/meetings/domain/meeting_streams.h"

#include <algorithm>

namespace tavrune {

namespace {

void addStreams(QList<MeetingStream>& out, const ParticipantInfo& p, bool local) {
  bool any = false;
  for (const TrackPublication& t : p.tracks) {
    // A participant whose publications are all skipped here, being audio, muted or without a
    // track, falls through to the ":none" entry.
    if (t.kind != TrackKind::Video || t.muted || !t.hasTrack) continue;
    any = true;
    out.append(MeetingStream{p, local, t, t.source == TrackSource::ScreenShare, p.identity + QLatin1Char(':') + t.sid});
  }
  if (!any) out.append(MeetingStream{p, local, std::nullopt, false, p.identity + QStringLiteral(":none")});
}

}  // namespace

QList<MeetingStream> meetingStreams(const std::optional<ParticipantInfo>& local,
                                    const QList<ParticipantInfo>& remotes) {
  QList<MeetingStream> out;
  if (local) addStreams(out, *local, true);
  for (const ParticipantInfo& p : remotes) addStreams(out, p, false);
  // The sort must be stable: camera A, camera B, share B becomes share B, camera A, camera B, with
  // the cameras still in room order.
  std::stable_sort(out.begin(), out.end(),
                   [](const MeetingStream& a, const MeetingStream& b) { return a.share && !b.share; });
  return out;
}

int meetingGridColumns(int width) {
  if (width >= 900) return 3;
  if (width >= 500) return 2;
  return 1;
}

// The result points into `streams`, so it is valid only while that list lives unchanged.
const MeetingStream* pinnedStream(const QList<MeetingStream>& streams, const QString& pinnedKey) {
  if (pinnedKey.isEmpty()) return nullptr;
  for (const MeetingStream& s : streams) {
    if (s.key == pinnedKey) return &s;
  }
  return nullptr;
}

MeetingVolumeBadge meetingVolumeBadge(bool muted, double volume) {
  if (muted) return MeetingVolumeBadge::Muted;
  return volume < 0.99 ? MeetingVolumeBadge::Lowered : MeetingVolumeBadge::Normal;
}

QString meetingInitial(const QString& label) { return label.isEmpty() ? QStringLiteral("?") : label.left(1).toUpper(); }

}  // namespace tavrune
