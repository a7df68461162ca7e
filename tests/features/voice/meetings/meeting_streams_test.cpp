/*
 * Checks the rules that decide what a meeting shows, as plain functions from values to values,
 * with no window or service. Small builders make participants and tracks; meetingStreams() turns
 * them into an ordered list, and the keys in that list are what pinnedStream() looks up. The other
 * tests cover grid columns, volume badges, initials and the pill.
 */
#include "features/voice/meetings/domain/meeting_pill_rule.h"
#include "features/voice/meetings/domain/meeting_streams.h"

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

TrackPublication video(const QString& sid, TrackSource source = TrackSource::Camera, bool muted = false) {
  TrackPublication t;
  t.sid = sid;
  t.kind = TrackKind::Video;
  t.source = source;
  t.muted = muted;
  return t;
}

// Without tracks this is a participant with no picture.
ParticipantInfo person(const QString& identity, QList<TrackPublication> tracks = {}) {
  ParticipantInfo p;
  p.identity = identity;
  p.tracks = std::move(tracks);
  return p;
}

QStringList keys(const QList<MeetingStream>& streams) {
  QStringList out;
  for (const MeetingStream& s : streams) out << s.key;
  return out;
}

}  // namespace

TEST(MeetingStreamsTest, SharesFirstTheRestInRoomOrderEachPictureLessStreamWithItsOwnKey) {
  const QList<MeetingStream> streams =
      meetingStreams(person("ada", {video("a-cam")}),
                     {person("bo"), person("cy", {video("c-cam"), video("c-scr", TrackSource::ScreenShare)}),
                      person("di", {video("d-cam", TrackSource::Camera, true)}), person("ed")});
  // A key is the identity and the track's sid, or "none" when there is no picture to show. Having
  // a share and a camera, cy yields two streams, which the order separates: shares, then the local
  // user, then the others. The identity keeps bo:none, di:none and ed:none apart.
  EXPECT_EQ(keys(streams), (QStringList{"cy:c-scr", "ada:a-cam", "bo:none", "cy:c-cam", "di:none", "ed:none"}));
  EXPECT_TRUE(streams.first().share);
  EXPECT_TRUE(streams.at(1).local);
  EXPECT_FALSE(streams.at(4).track.has_value()) << "a muted camera shows the initial";

  // Pinning one picture-less participant selects that one only.
  const MeetingStream* pinned = pinnedStream(streams, "di:none");
  ASSERT_NE(pinned, nullptr);
  EXPECT_EQ(pinned->participant.identity, "di");
  EXPECT_EQ(pinnedStream(streams, "zed:none"), nullptr) << "a stale pin pins nothing";
  EXPECT_EQ(pinnedStream(streams, ""), nullptr);
}

TEST(MeetingStreamsTest, ColumnsBadgesAndInitials) {
  struct Columns {
    int width;
    int columns;
  };
  // The widths sit on both sides of each step: 499 gives one column and 500 two, 899 gives two and
  // 900 three.
  for (const Columns& c : {Columns{320, 1}, Columns{499, 1}, Columns{500, 2}, Columns{899, 2}, Columns{900, 3},
                           Columns{1400, 3}}) {
    EXPECT_EQ(meetingGridColumns(c.width), c.columns) << c.width;
  }
  struct Badge {
    bool muted;
    double volume;
    MeetingVolumeBadge look;
  };
  // Muted wins over whatever the volume is. 0.99 still counts as normal, while 0.98 is already
  // lowered.
  for (const Badge& b : {Badge{false, 1.0, MeetingVolumeBadge::Normal}, Badge{false, 0.99, MeetingVolumeBadge::Normal},
                         Badge{false, 0.98, MeetingVolumeBadge::Lowered}, Badge{true, 1.0, MeetingVolumeBadge::Muted},
                         Badge{true, 0.2, MeetingVolumeBadge::Muted}}) {
    EXPECT_EQ(meetingVolumeBadge(b.muted, b.volume), b.look) << b.muted << " " << b.volume;
  }
  EXPECT_EQ(meetingInitial("ada"), "A");
  EXPECT_EQ(meetingInitial(""), "?");
}

TEST(MeetingPillRuleTest, ShownOnlyInAMeetingWithACodeWhoseRoomIsUpAndPageClosed) {
  const MeetingPillFacts open{true, true, "meeting:abc", false, "abc"};
  EXPECT_TRUE(meetingPillShown(open));
  struct Case {
    const char* name;
    MeetingPillFacts facts;
  };
  // Each case differs from the shown one in a single fact, except the call, whose channel differs
  // along with its empty code.
  const QList<Case> hidden = {
      {"not in a meeting", {false, true, "meeting:abc", false, "abc"}},
      {"still connecting", {true, false, "meeting:abc", false, "abc"}},
      {"no channel", {true, true, "", false, "abc"}},
      {"page open", {true, true, "meeting:abc", true, "abc"}},
      {"a call has no code", {true, true, "call:1", false, ""}},
  };
  for (const Case& c : hidden) EXPECT_FALSE(meetingPillShown(c.facts)) << c.name;
}
