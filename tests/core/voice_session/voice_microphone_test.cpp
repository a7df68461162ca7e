/*
 * Checks when the voice session opens, closes or restarts the microphone, and how it sets the
 * volume of other participants. Push-to-talk, the microphone button, deafening, stage rights and
 * device failures all end in the same micOn state. The tests compare it with what the in-process
 * room was told to do, so a redundant switch shows up as well as a wrong result. AppSettings is
 * static state that a test writes before the call that reads it, and the hand-advanced clock sets
 * off volume retries and the stage heartbeat.
 */
#include "core/voice_session/voice_test_env.h"

#include "core/app_kernel/l10n.h"

#include <QJsonArray>

using namespace tavrune;

namespace {

class VoiceMicrophone : public tavrune::testing::VoiceEnv {
 protected:
  // The list also holds changes made while joining, so tests take a count after the join and
  // compare later counts with it.
  int micChanges() const { return static_cast<int>(room()->micChanges().size()); }
};

// With push-to-talk on, joining leaves the microphone closed, so the press is a real change. The
// repeated press is recognised by pttHeld and does not reach the room, giving one change for each
// edge and two in total.
TEST_F(VoiceMicrophone, NativePushToTalkOpensAndClosesTheMicrophoneOncePerEdge) {
  AppSettings::ptt = true;
  joinVc1();
  const int before = micChanges();

  voice->onNativePtt(true);
  EXPECT_TRUE(voice->pttHeld());
  EXPECT_TRUE(voice->micOn());
  EXPECT_TRUE(room()->microphoneEnabled());
  voice->onNativePtt(true);  // a repeat of the same edge
  EXPECT_EQ(micChanges(), before + 1);

  voice->onNativePtt(false);
  EXPECT_FALSE(voice->pttHeld());
  EXPECT_FALSE(voice->micOn());
  EXPECT_EQ(micChanges(), before + 2);
}

TEST_F(VoiceMicrophone, APressHeldWhenPushToTalkStopsIsReleasedOnTheNextEdge) {
  AppSettings::ptt = true;
  joinVc1();
  voice->onNativePtt(true);
  AppSettings::ptt = false;

  // This is a press, yet outside push-to-talk mode any edge only lets go of what is still held.
  // Without that, the earlier press would keep the microphone open after the mode was switched
  // off.
  voice->onNativePtt(true);
  EXPECT_FALSE(voice->pttHeld());
  EXPECT_FALSE(voice->micOn());
  const int after = micChanges();

  // With nothing held, edges outside push-to-talk mode do nothing.
  voice->onNativePtt(true);
  voice->onNativePtt(false);
  EXPECT_EQ(micChanges(), after);
  EXPECT_FALSE(voice->pttHeld());
}

TEST_F(VoiceMicrophone, NativeEdgesWithoutARoomAreIgnored) {
  AppSettings::ptt = true;
  voice->onNativePtt(true);
  EXPECT_FALSE(voice->pttHeld());
  // micOn is true before any join, and an edge without a room must not alter it, or the next join
  // would start from a wrong value.
  EXPECT_TRUE(voice->micOn());
}

TEST_F(VoiceMicrophone, InputModeFollowsThePushToTalkSetting) {
  joinVc1();
  ASSERT_TRUE(voice->micOn());
  AppSettings::ptt = true;
  tavrune::testing::await(voice->applyInputMode());
  EXPECT_FALSE(voice->micOn());
  EXPECT_FALSE(room()->microphoneEnabled());
  // The second call finds the microphone already as the mode wants it and must not touch the room.
  // Switching it again would needlessly interrupt the track.
  const int after = micChanges();
  tavrune::testing::await(voice->applyInputMode());
  EXPECT_EQ(micChanges(), after);

  AppSettings::ptt = false;
  tavrune::testing::await(voice->applyInputMode());
  EXPECT_TRUE(voice->micOn());
  EXPECT_TRUE(room()->microphoneEnabled());
}

// Push-to-talk would close the microphone in a room. Without one, the state keeps its starting
// value of true.
TEST_F(VoiceMicrophone, InputModeOutsideARoomChangesNothing) {
  AppSettings::ptt = true;
  tavrune::testing::await(voice->applyInputMode());
  EXPECT_TRUE(voice->micOn());
}

TEST_F(VoiceMicrophone, ReapplyRestartsAnOpenMicrophoneWithTheCurrentOptions) {
  joinVc1();
  const int before = micChanges();
  AppSettings::noise = false;
  tavrune::testing::await(voice->reapplyMic());
  // An ASSERT, because the lines below index the two new entries. Changed options reach the room
  // only with a new start, so the microphone is closed and opened again, and noiseSuppression is
  // checked on the opening entry.
  ASSERT_EQ(micChanges(), before + 2);
  const auto& changes = room()->micChanges();
  EXPECT_FALSE(changes[before].enabled);
  EXPECT_TRUE(changes[before + 1].enabled);
  EXPECT_FALSE(changes[before + 1].options.noiseSuppression);

  // Failures are swallowed.
  room()->failMicrophone(true);
  EXPECT_NO_THROW(tavrune::testing::await(voice->reapplyMic()));
}

// Push-to-talk is on with no key held. A restart that did not look at the current state would open
// the microphone without a press.
TEST_F(VoiceMicrophone, ReapplyLeavesAClosedMicrophoneClosed) {
  AppSettings::ptt = true;
  joinVc1();
  const int before = micChanges();
  tavrune::testing::await(voice->reapplyMic());
  EXPECT_EQ(micChanges(), before);
}

// The flag follows the user's stay in voice, not the connection: after the drop connectedRoom() is
// null but inVoice remains true. leave() must therefore work without a connected room, as it is
// what clears the flag.
TEST_F(VoiceMicrophone, InVoiceIsSetByTheConnectionAndClearedAtTeardown) {
  joinVc1();
  EXPECT_TRUE(AppSettings::inVoice);
  // A dropped connection is not a teardown.
  room()->dropConnection();
  EXPECT_TRUE(AppSettings::inVoice);
  EXPECT_EQ(voice->connectedRoom(), nullptr);
  tavrune::testing::await(voice->leave());
  EXPECT_FALSE(AppSettings::inVoice);
}

}  // namespace

namespace {

using tavrune::testing::FakeReply;
using tavrune::testing::spinUntil;

// Every path that opens the microphone asks for the right to speak.
class VoiceMicRights : public tavrune::testing::VoiceEnv {
 protected:
  // The user is bob and the list names only alice, which makes him a listener. The request count
  // shows only that the list was asked for, so drain() is needed to let the answer take effect
  // before a test goes on.
  void joinStageAsListener() {
    service.on("GET", "/voice/stage/list", FakeReply::json(QJsonObject{{"speakers", QJsonArray{"alice"}}}));
    tavrune::testing::await(joinChannel("stage1", true));
    ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/voice/stage/list") == 1; }));
    drain();
  }
};

TEST_F(VoiceMicRights, AStageStartsClosedAndAListenerCannotOpenTheMicrophone) {
  joinStageAsListener();
  EXPECT_FALSE(voice->amSpeaker());
  EXPECT_FALSE(voice->micOn());
  EXPECT_FALSE(room()->microphoneEnabled());
  // Looks at the whole history and not just the final state, so even a brief opening during the
  // join would fail the test.
  for (const auto& change : room()->micChanges()) EXPECT_FALSE(change.enabled);

  // Only the button returns a reason to show. The push-to-talk calls below give none and simply
  // leave the microphone closed.
  EXPECT_EQ(tavrune::testing::await(voice->toggleMic()), std::optional<QString>(t("stage_listener")));
  AppSettings::ptt = true;
  voice->onNativePtt(true);
  tavrune::testing::await(voice->pttDown());
  // Leaving push-to-talk opens the microphone in an ordinary channel. On a stage the right to
  // speak is checked there as well, so a listener stays closed.
  AppSettings::ptt = false;
  tavrune::testing::await(voice->applyInputMode());
  EXPECT_FALSE(voice->micOn());
  EXPECT_FALSE(room()->microphoneEnabled());
}

TEST_F(VoiceMicRights, ASpeakerMayTalkAndBecomingAListenerClosesTheMicrophone) {
  service.on("GET", "/voice/stage/list", FakeReply::json(QJsonObject{{"speakers", QJsonArray{"bob"}}}));
  tavrune::testing::await(joinChannel("stage1", true));
  ASSERT_TRUE(spinUntil([&] { return voice->amSpeaker(); }));
  EXPECT_FALSE(voice->micOn()) << "becoming a speaker does not open the microphone";
  EXPECT_EQ(tavrune::testing::await(voice->toggleMic()), std::nullopt);
  EXPECT_TRUE(room()->microphoneEnabled());

  // Replaces the reply so that the next read no longer lists bob. The session reads the list again
  // on its heartbeat, and losing the right closes the open microphone without any action by the
  // user.
  service.on("GET", "/voice/stage/list", FakeReply::json(QJsonObject{{"speakers", QJsonArray{}}}));
  clock->advance(VoiceSession::kHeartbeatMs);
  ASSERT_TRUE(spinUntil([&] { return !voice->amSpeaker(); }));
  EXPECT_FALSE(voice->micOn());
  EXPECT_FALSE(room()->microphoneEnabled());
}

// "BOB" has to match the user bob, and "Alice" is found as "alice", so the names are stored in
// lower case. Lookups in stageSpeakers() need lower-case names too.
TEST_F(VoiceMicRights, TheSpeakerListIsReadWithoutRegardToCase) {
  service.on("GET", "/voice/stage/list", FakeReply::json(QJsonObject{{"speakers", QJsonArray{"BOB", "Alice"}}}));
  tavrune::testing::await(joinChannel("stage1", true));
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/voice/stage/list") == 1; }));
  drain();
  EXPECT_TRUE(voice->amSpeaker());
  EXPECT_TRUE(voice->stageSpeakers().contains("alice"));
}

TEST_F(VoiceMicRights, MutingIsAlwaysAllowed) {
  joinVc1();
  ASSERT_TRUE(voice->micOn());
  EXPECT_EQ(tavrune::testing::await(voice->toggleMic()), std::nullopt);
  EXPECT_FALSE(voice->micOn());
  EXPECT_FALSE(room()->microphoneEnabled());
}

// The microphone button refused to open while deafened; only push-to-talk
// waits for the undeafen.
TEST_F(VoiceMicRights, DeafenClosesTheMicrophoneAndOnlyTheMicButtonReopensIt) {
  AppSettings::ptt = true;
  joinVc1();
  tavrune::testing::await(voice->pttDown());
  ASSERT_TRUE(voice->micOn());
  // The key is still held here, but deafening closes the microphone all the same. A further press
  // is refused while deafened, and undeafening does not bring the microphone back.
  tavrune::testing::await(voice->toggleDeafen());
  EXPECT_TRUE(voice->deafened());
  EXPECT_FALSE(voice->micOn());
  tavrune::testing::await(voice->pttDown());
  EXPECT_FALSE(room()->microphoneEnabled());
  // Releasing still closes.
  tavrune::testing::await(voice->pttUp());
  EXPECT_FALSE(voice->micOn());
  tavrune::testing::await(voice->toggleDeafen());
  EXPECT_FALSE(voice->deafened());
  EXPECT_FALSE(voice->micOn()) << "undeafening does not reopen the microphone";

  // Deafened a second time for the contrast: pttDown() was refused in this state, while the button
  // opens the microphone.
  tavrune::testing::await(voice->toggleDeafen());
  EXPECT_EQ(tavrune::testing::await(voice->toggleMic()), std::nullopt);
  EXPECT_TRUE(voice->micOn());
  EXPECT_TRUE(room()->microphoneEnabled());
  EXPECT_TRUE(voice->deafened()) << "opening the microphone leaves the deafen alone";
}

class VoiceAudio : public tavrune::testing::VoiceEnv {};

// Voice and screen audio have separate saved volumes, 0.5 and 0.3 for carol. Deafening disables
// the tracks instead of setting volumes to zero, so afterwards every track is enabled again and
// dave, who is muted locally, must still end up at 0.0.
TEST_F(VoiceAudio, DeafenStopsRemoteAudioAndUndeafenRestoresTheSavedVolumes) {
  AppSettings::userVolume.insert(QStringLiteral("carol"), 0.5);
  AppSettings::mutedUsers.insert(QStringLiteral("dave"));
  AppSettings::screenAudioVolume.insert(QStringLiteral("carol"), 0.3);
  joinVc1();
  room()->addRemote(remote(QStringLiteral("carol"), {},
                           {audioTrack("c-mic"), audioTrack("c-screen", TrackSource::ScreenShareAudio)}));
  room()->addRemote(remote(QStringLiteral("dave"), {}, {audioTrack("d-mic")}));
  room()->addRemote(remote(QStringLiteral("erin"), {}, {audioTrack("e-mic")}));

  tavrune::testing::await(voice->toggleDeafen());
  for (const auto& p : room()->remoteParticipants()) {
    for (const auto& t : p.tracks) EXPECT_FALSE(t.enabled) << t.sid.toStdString();
  }

  tavrune::testing::await(voice->toggleDeafen());
  for (const auto& p : room()->remoteParticipants()) {
    for (const auto& t : p.tracks) EXPECT_TRUE(t.enabled) << t.sid.toStdString();
  }
  EXPECT_EQ(room()->trackVolume("c-mic"), 0.5);
  EXPECT_EQ(room()->trackVolume("c-screen"), 0.3);
  EXPECT_EQ(room()->trackVolume("d-mic"), 0.0);
  EXPECT_EQ(room()->trackVolume("e-mic"), std::nullopt);  // 1 is never applied
}

// toggleDeafen() can act only on tracks that exist at that moment, so a track that arrives later
// has to be disabled on arrival.
TEST_F(VoiceAudio, ANewTrackWhileDeafenedIsNotReceived) {
  joinVc1();
  tavrune::testing::await(voice->toggleDeafen());
  room()->addRemote(remote(QStringLiteral("carol"), {}, {audioTrack("c-mic")}));
  EXPECT_FALSE(room()->remoteParticipants().front().tracks.front().enabled);
}

TEST_F(VoiceAudio, ANewTracksVolumeIsRetriedUntilTheTrackTakesIt) {
  AppSettings::userVolume.insert(QStringLiteral("carol"), 0.5);
  joinVc1();
  room()->refuseVolumeTimes(3);
  room()->addRemote(remote(QStringLiteral("carol"), {}, {audioTrack("c-mic")}));
  EXPECT_EQ(room()->trackVolume("c-mic"), std::nullopt);
  // The first try happens as the track arrives and is refused, as are those after one and two
  // intervals. The fourth comes after three intervals and succeeds, so one millisecond earlier
  // there is still no volume.
  clock->advance(3 * VoiceSession::kVolumeRetryMs - 1);
  EXPECT_EQ(room()->trackVolume("c-mic"), std::nullopt);
  clock->advance(1);
  EXPECT_EQ(room()->trackVolume("c-mic"), 0.5);
}

TEST_F(VoiceAudio, AVolumeIsTriedTwentyFiveTimesAtMost) {
  AppSettings::userVolume.insert(QStringLiteral("carol"), 0.5);
  // The two sides of the limit: with one refusal fewer than kVolumeTries the last try succeeds,
  // and with exactly kVolumeTries the session has given up and the volume stays unset.
  for (const int refusals : {VoiceSession::kVolumeTries - 1, VoiceSession::kVolumeTries}) {
    SCOPED_TRACE(refusals);
    voice = makeVoice();
    joinVc1();
    room()->refuseVolumeTimes(refusals);
    room()->addRemote(remote(QStringLiteral("carol"), {}, {audioTrack("c-mic")}));
    clock->advance(60'000);
    EXPECT_EQ(room()->trackVolume("c-mic").has_value(), refusals < VoiceSession::kVolumeTries);
  }
}

TEST_F(VoiceAudio, LocalMuteSilencesVoiceButNotScreenAudio) {
  joinVc1();
  room()->addRemote(remote(QStringLiteral("carol"), {},
                           {audioTrack("c-mic"), audioTrack("c-screen", TrackSource::ScreenShareAudio)}));
  voice->setLocalMute(QStringLiteral("carol"), true);
  EXPECT_TRUE(voice->isLocallyMuted(QStringLiteral("carol")));
  EXPECT_EQ(room()->trackVolume("c-mic"), 0.0);
  voice->applyScreenAudioVolume(QStringLiteral("carol"), 0.7);
  EXPECT_EQ(room()->trackVolume("c-screen"), 0.7);
  EXPECT_TRUE(voice->hasScreenAudio(QStringLiteral("carol")));

  // A volume chosen during a local mute is saved but not heard: the track stays at 0.0, and
  // lifting the mute applies the 0.4.
  voice->setUserVolume(QStringLiteral("carol"), 0.4);
  EXPECT_EQ(room()->trackVolume("c-mic"), 0.0);
  voice->setLocalMute(QStringLiteral("carol"), false);
  EXPECT_EQ(room()->trackVolume("c-mic"), 0.4);
  EXPECT_EQ(voice->userVolume(QStringLiteral("carol")), 0.4);
}

TEST_F(VoiceAudio, MembersListTheUserFirstWithFlagsFromMetadata) {
  prepareRoom = [](LoopbackMediaRoom& r) { r.setLocalIdentity(QStringLiteral("bob"), R"({"premium":true})"); };
  joinVc1();
  TrackPublication mutedMic = audioTrack("c-mic");
  mutedMic.muted = true;
  room()->addRemote(remote(QStringLiteral("carol"), R"({"bot":true})", {mutedMic}));
  room()->addRemote(remote(QStringLiteral("dave"), "not json", {audioTrack("d-mic")}));
  room()->setSpeaking(QStringLiteral("dave"), true);
  tavrune::testing::await(voice->toggleMic());

  // Bob is listed first and counts as muted because of toggleMic() above, carol because her track
  // is muted. The text "not json" in dave's metadata leaves his flags false and does not drop him
  // from the list.
  const QList<VoiceMember> expected{{"bob", false, true, true, true, false},
                                    {"carol", false, false, false, true, true},
                                    {"dave", true, false, false, false, false}};
  EXPECT_EQ(voice->members(), expected);
  EXPECT_EQ(voice->otherParticipants(), (QStringList{"carol", "dave"}));
}

TEST_F(VoiceAudio, UnpluggingTheSelectedMicrophoneMovesTheRoomToTheNextChoice) {
  const MediaDevice usb{QStringLiteral("usb"), QStringLiteral("USB mic"), MediaDeviceKind::AudioInput};
  const MediaDevice builtin{QStringLiteral("default"), QStringLiteral("Default"), MediaDeviceKind::AudioInput};
  const MediaDevice other{QStringLiteral("x"), QStringLiteral("Other"), MediaDeviceKind::AudioInput};
  // Shares its id and name with builtin and differs only in kind, so the choice of a microphone
  // has to look at the kind as well.
  const MediaDevice speaker{QStringLiteral("default"), QStringLiteral("Default"), MediaDeviceKind::AudioOutput};
  AppSettings::micId = QStringLiteral("usb");
  prepareRoom = [&](LoopbackMediaRoom& r) { r.setDevices({usb, builtin, other, speaker}); };
  joinVc1();
  ASSERT_EQ(room()->audioInput(), usb);

  // The whole device list is passed, now without usb. The replacement is written to the settings
  // as well as to the room, so both agree on the microphone in use.
  voice->onDevicesChanged({builtin, other, speaker});
  EXPECT_EQ(AppSettings::selectedMic, builtin);
  EXPECT_EQ(room()->audioInput(), builtin);

  // The current choice stays while it is listed.
  voice->onDevicesChanged({builtin, other, usb, speaker});
  EXPECT_EQ(room()->audioInput(), builtin);
}

TEST_F(VoiceAudio, WithoutAnInputDeviceTheRoomStillJoinsAndSaysWhy) {
  // The failure is set up before the room connects, so the join itself meets it. The session ends
  // up connected with the microphone off instead of failing the join.
  prepareRoom = [](LoopbackMediaRoom& r) { r.failMicrophone(true); };
  joinVc1();
  EXPECT_EQ(voice->statusKey(), QStringLiteral("connected"));
  EXPECT_FALSE(voice->micOn());
  // Only the start of the text is compared, since details of the failure may follow it.
  EXPECT_TRUE(voice->micUnavailableReason().startsWith(t("mic_unavailable")));
}

}  // namespace
