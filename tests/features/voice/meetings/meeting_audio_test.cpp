/*
 * Checks that the volume and mute choices made for a person reach the tracks of a loopback room.
 * The tests drive the one shared MeetingAudio instance, pass it the room, and read the outcome
 * back from that room by track sid. The instance outlives a test, so the fixture resets it on both
 * sides and installs a virtual clock that moves only when a test advances it. The last test goes
 * through a VoiceSession and a MeetingRoomPage, because there the page's closing is what resets
 * the choices.
 */
#include "core/time/clock.h"
#include "core/voice_session/loopback_media_room.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/meetings/presentation/controllers/meeting_audio.h"
#include "features/voice/meetings/presentation/meeting_host/meeting_room_page.h"

#include "support/test_async.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

TrackPublication audioTrack(const QString& sid, TrackSource source = TrackSource::Microphone) {
  TrackPublication t;
  t.sid = sid;
  t.kind = TrackKind::Audio;
  t.source = source;
  return t;
}

ParticipantInfo speaker(const QString& identity, QList<TrackPublication> tracks) {
  ParticipantInfo p;
  p.identity = identity;
  p.tracks = std::move(tracks);
  return p;
}

class MeetingAudioTest : public ::testing::Test {
 protected:
  MeetingAudioTest() {
    Clock::setInstance(&clock);
    audio.reset();
  }
  // The reset runs while the virtual clock is still installed, and the global pointer is cleared
  // before the member clock is destroyed, so later code cannot reach a dead clock.
  ~MeetingAudioTest() override {
    audio.reset();
    Clock::setInstance(nullptr);
  }

  VirtualClock clock;
  MeetingAudio& audio = MeetingAudio::instance();
};

}  // namespace

TEST_F(MeetingAudioTest, VolumesAreClampedAndMuteLeavesTheScreenSoundAlone) {
  LoopbackMediaRoom room;
  room.addRemote(speaker("bo", {audioTrack("bo-mic"), audioTrack("bo-screen", TrackSource::ScreenShareAudio)}));
  struct Case {
    double set;
    double stored;
  };
  // The voice and the screen sound have separate setters, so both go through the same cases: 1.5
  // is stored as 1.0, -0.2 as 0.0, and 0.37 stays as it is.
  for (const Case& c : {Case{1.5, 1.0}, Case{-0.2, 0.0}, Case{0.37, 0.37}, Case{1.0, 1.0}}) {
    SCOPED_TRACE(c.set);
    audio.setVolume(&room, "bo", c.set);
    EXPECT_DOUBLE_EQ(audio.volumeOf("bo"), c.stored);
    audio.setScreenVolume(&room, "bo", c.set);
    EXPECT_DOUBLE_EQ(audio.screenVolumeOf("bo"), c.stored);
  }
  audio.setVolume(&room, "bo", 0.5);
  audio.setScreenVolume(&room, "bo", 0.8);
  audio.setMuted(&room, "bo", true);
  EXPECT_EQ(room.trackVolume("bo-mic"), 0.0);
  EXPECT_EQ(room.trackVolume("bo-screen"), 0.8) << "a mute silences the voice only";
  audio.setMuted(&room, "bo", false);
  EXPECT_EQ(room.trackVolume("bo-mic"), 0.5) << "unmuting brings the stored volume back";
  EXPECT_TRUE(MeetingAudio::hasScreenAudio(&room, "bo"));
  EXPECT_FALSE(MeetingAudio::hasScreenAudio(&room, "cy"));
}

TEST_F(MeetingAudioTest, AVolumeSetBeforeATrackComesIsAppliedByTheNextReapplyAndRetriedWhileRefused) {
  LoopbackMediaRoom room;
  room.addRemote(speaker("bo", {}));
  // Bo has no track yet, so this can only store the choice. He then leaves and comes back with a
  // microphone, which shows that the choice belongs to the identity and not to one stay in the
  // room.
  audio.setVolume(&room, "bo", 0.4);
  room.removeRemote("bo");
  room.refuseVolumeTimes(3);  // the backend refuses until a first decoded buffer
  room.addRemote(speaker("bo", {audioTrack("bo-mic")}));
  room.addRemote(speaker("cy", {audioTrack("cy-mic")}));
  audio.reapply(&room);
  EXPECT_FALSE(room.trackVolume("bo-mic").has_value());
  // 240 ms is three steps of 80. By then the three refusals must be used up and 0.4 applied,
  // without the test calling reapply again.
  clock.advance(80 * 3);
  EXPECT_EQ(room.trackVolume("bo-mic"), 0.4);
  EXPECT_FALSE(room.trackVolume("cy-mic").has_value()) << "only identities with a stored choice are touched";
}

// The choices last while the meeting's page is open: closing it, with the
// user still in the meeting, forgets them and puts full volume back.
TEST_F(MeetingAudioTest, ClosingThePageForgetsTheChoicesAndPutsFullVolumeBack) {
  VoiceSession voice(nullptr, [](const RoomOptions& o) { return std::make_unique<LoopbackMediaRoom>(o); });
  await(voice.joinMeeting("ada:meeting:abc-defg-hij", "loopback://media/meeting:abc-defg-hij", false,
                          "meeting:abc-defg-hij", "Meeting", "ada", "abc-defg-hij", "https://w/#/j/abc-defg-hij"));
  auto* room = qobject_cast<LoopbackMediaRoom*>(voice.room());
  ASSERT_NE(room, nullptr);
  room->addRemote(speaker("bo", {audioTrack("bo-mic")}));
  {
    // The inner block exists to destroy the page while the session and its room live on.
    MeetingRoomPage page(voice, nullptr, nullptr, "abc-defg-hij", "https://w/#/j/abc-defg-hij", "ada");
    audio.setMuted(room, "bo", true);
    audio.setScreenVolume(room, "bo", 0.5);
    EXPECT_EQ(room->trackVolume("bo-mic"), 0.0);
    settlePosted();
    EXPECT_TRUE(audio.isMuted("bo")) << "kept while the page is open";
  }
  settlePosted();
  EXPECT_EQ(voice.meetingCode(), "abc-defg-hij") << "still in the meeting";
  EXPECT_FALSE(audio.isMuted("bo"));
  EXPECT_DOUBLE_EQ(audio.screenVolumeOf("bo"), 1.0);
  // The mute had put this track at 0.0. Forgetting the choice alone would leave Bo silent while a
  // new page shows him at full volume.
  EXPECT_EQ(room->trackVolume("bo-mic"), 1.0) << "what is heard is what the reopened page shows";
  await(voice.leave());
}
