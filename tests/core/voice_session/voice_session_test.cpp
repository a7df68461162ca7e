/*
 * Follows a voice session through joining, switching and leaving, and checks the traces it leaves
 * in the media room, the settings, the stored channel and the service's request log. A join asks
 * for credentials, creates a room, connects it and then sets up devices and microphone; tests
 * break one of these stages and check what remains. Room behaviour must be prepared before the
 * join, because the room is created during it. Several tests let pending work settle first, so
 * that requests or signals from the join are not counted as results of the step under test.
 */
#include "core/voice_session/voice_test_env.h"

#include "core/app_kernel/l10n.h"
#include "core/logging/app_logger.h"
#include "core/voice_session/active_voice.h"

#include <QSignalSpy>

using namespace tavrune;
using tavrune::testing::FakeReply;

namespace {

class VoiceRoom : public tavrune::testing::VoiceEnv {};

TEST_F(VoiceRoom, JoinFetchesCredentialsConnectsAndRemembersTheChannel) {
  joinVc1();

  const auto request = service.last("GET", "/livekit/token");
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->query.queryItemValue("channel"), QStringLiteral("vc1"));
  ASSERT_NE(room(), nullptr);
  EXPECT_EQ(room()->url(), QStringLiteral("wss://media.test"));
  EXPECT_EQ(room()->token(), QStringLiteral("media-1"));
  EXPECT_EQ(voice->statusKey(), QStringLiteral("connected"));
  EXPECT_TRUE(voice->connected());
  EXPECT_NE(voice->connectedRoom(), nullptr);
  EXPECT_TRUE(AppSettings::inVoice);
  EXPECT_TRUE(voice->micOn());
  // The session's own flag is not enough: the room must have been told to open the microphone as
  // well.
  ASSERT_FALSE(room()->micChanges().isEmpty());
  EXPECT_TRUE(room()->micChanges().last().enabled);

  const auto stored = ActiveVoice::decode(ActiveVoice::stored().value_or(QString()));
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->channelId, QStringLiteral("vc1"));
  EXPECT_EQ(stored->channelName, QStringLiteral("General"));
  EXPECT_EQ(stored->guildName, QStringLiteral("Guild"));
  EXPECT_EQ(stored->afkTimeoutMin, 5);
}

TEST_F(VoiceRoom, PushToTalkModeStartsWithTheMicrophoneClosed) {
  AppSettings::ptt = true;
  joinVc1();
  EXPECT_FALSE(voice->micOn());
  EXPECT_FALSE(room()->microphoneEnabled());
}

TEST_F(VoiceRoom, TheSavedMicrophoneIsPickedFromTheListedDevices) {
  // The microphone is found by its id, while for the speaker just a label is set, and "Speakers"
  // leads to the device "hdmi". The id "default" occurs among both inputs and outputs, so devices
  // have to be separated by kind: two of the four end up in the microphone list.
  AppSettings::micId = QStringLiteral("usb");
  AppSettings::spkLabel = QStringLiteral("Speakers");
  prepareRoom = [](LoopbackMediaRoom& r) {
    r.setDevices({{QStringLiteral("default"), QStringLiteral("Default"), MediaDeviceKind::AudioInput},
                  {QStringLiteral("usb"), QStringLiteral("USB mic"), MediaDeviceKind::AudioInput},
                  {QStringLiteral("default"), QStringLiteral("Default"), MediaDeviceKind::AudioOutput},
                  {QStringLiteral("hdmi"), QStringLiteral("Speakers"), MediaDeviceKind::AudioOutput}});
  };
  joinVc1();
  EXPECT_EQ(AppSettings::micList.size(), 2);
  ASSERT_TRUE(room()->audioInput().has_value());
  EXPECT_EQ(room()->audioInput()->deviceId, QStringLiteral("usb"));
  ASSERT_TRUE(room()->audioOutput().has_value());
  EXPECT_EQ(room()->audioOutput()->deviceId, QStringLiteral("hdmi"));
}

TEST_F(VoiceRoom, RefusedCredentialsLeaveNoRoomAndSayWhy) {
  struct Case {
    const char* name;
    FakeReply reply;
    QString error;
  };
  // A known reason in the body gets its own message. Otherwise the general text carries the
  // status, such as (403) or (500), and (0) when the connection dropped without a reply.
  const Case cases[] = {
      {"restricted", FakeReply::json(QJsonObject{{"error", "account_restricted"}, {"until", 0}}, 403),
       t("account_restricted_msg")},
      {"forbidden", FakeReply::error("nope", 403), t("no_access2") + " (403)"},
      {"server error", FakeReply::error("boom", 500), t("no_access2") + " (500)"},
      {"unreachable", FakeReply::dropped(), t("no_access2") + " (0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answerToken(c.reply);
    // A new session per case, so an error text left by the previous one cannot satisfy the check.
    voice = makeVoice();
    joinVc1();
    EXPECT_EQ(voice->room(), nullptr);
    EXPECT_FALSE(voice->connected());
    EXPECT_TRUE(voice->statusKey().isEmpty());
    EXPECT_EQ(voice->errorText(), c.error);
    EXPECT_FALSE(AppSettings::inVoice);
  }
}

TEST_F(VoiceRoom, AFailedConnectKeepsTheRoomUntilTheNextTeardown) {
  prepareRoom = [](LoopbackMediaRoom& r) { r.failConnect(QStringLiteral("media server gone")); };
  joinVc1();
  EXPECT_EQ(voice->errorText(), t("error_short") + ": media server gone");
  EXPECT_NE(voice->room(), nullptr);
  EXPECT_TRUE(voice->statusKey().isEmpty());
  EXPECT_FALSE(AppSettings::inVoice);

  // These credentials have a token but no url. The room is no longer told to fail, so the error
  // has to come from the missing address; its wording is left open and just the prefix is checked.
  answerToken(FakeReply::json(QJsonObject{{"token", "media-1"}}));
  prepareRoom = nullptr;
  voice = makeVoice();
  joinVc1();
  EXPECT_TRUE(voice->errorText().startsWith(t("error_short") + ": "));
  EXPECT_FALSE(room()->isConnected());
}

// Without a microphone the user can still listen, so the join succeeds and only the microphone
// flag drops. The log is shared by the whole process, hence the search through all its lines.
TEST_F(VoiceRoom, AFailingMicrophoneJoinsListenOnly) {
  prepareRoom = [](LoopbackMediaRoom& r) { r.failMicrophone(true); };
  joinVc1();
  EXPECT_EQ(voice->statusKey(), QStringLiteral("connected"));
  EXPECT_FALSE(voice->micOn());
  bool logged = false;
  for (const LogEntry& e : AppLogger::instance().lines()) {
    logged |= e.level == LogLevel::Warning &&
              e.message.startsWith(QStringLiteral("Voice: mic setup failed, joining listen-only: "));
  }
  EXPECT_TRUE(logged);
}

TEST_F(VoiceRoom, JoiningTheChannelOneIsInDoesNothing) {
  joinVc1();
  // The second join must stop before any side effect: no new token request and no new room.
  joinVc1();
  EXPECT_EQ(service.count("GET", "/livekit/token"), 1);
  EXPECT_EQ(rooms.size(), 1u);
}

TEST_F(VoiceRoom, JoiningAnotherChannelTearsTheOldRoomDown) {
  joinVc1();
  tavrune::testing::await(voice->join(QStringLiteral("vc2"), QStringLiteral("Other"), QStringLiteral("Guild"),
                             QStringLiteral("tok-b"), QStringLiteral("bob")));
  EXPECT_EQ(voice->channelId(), QStringLiteral("vc2"));
  // The leave request for the old channel is not necessarily finished when join() returns, so it
  // is waited for. Its body must name vc1, although the session already reports vc2.
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return service.count("POST", "/voice/leave") == 1; }));
  EXPECT_EQ(service.last("POST", "/voice/leave")->jsonObject(), (QJsonObject{{"channel", "vc1"}}));
  EXPECT_TRUE(rooms.front().isNull());
  EXPECT_EQ(ActiveVoice::decode(*ActiveVoice::stored())->channelId, QStringLiteral("vc2"));
}

TEST_F(VoiceRoom, LeaveClearsTheRoomAndTellsTheServiceOnce) {
  // Push-to-talk closes the microphone for this stay, so the open state checked after leaving
  // shows that leaving resets it.
  AppSettings::ptt = true;
  joinVc1();
  // Joining announces changes too. They must be delivered before the spy is attached, or they
  // would add to the single announcement expected from leaving.
  settle();
  QSignalSpy changed(voice.get(), &VoiceSession::changed);

  tavrune::testing::await(voice->leave());

  EXPECT_FALSE(AppSettings::inVoice);
  EXPECT_FALSE(ActiveVoice::stored().has_value());
  EXPECT_EQ(voice->room(), nullptr);
  EXPECT_TRUE(voice->channelId().isEmpty());
  EXPECT_TRUE(voice->channelName().isEmpty());
  EXPECT_TRUE(voice->username().isEmpty()) << "the name the room was joined under";
  EXPECT_TRUE(voice->statusKey().isEmpty());
  EXPECT_EQ(voice->lastLeftChannelId(), QStringLiteral("vc1"));
  EXPECT_TRUE(voice->micOn());
  // The flag stays set after leaving is done, so a late disconnect from the old room is still
  // recognised as intended and starts no reconnect.
  EXPECT_TRUE(voice->leaving());
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return service.count("POST", "/voice/leave") == 1; }));
  EXPECT_EQ(changed.count(), 1);

  // Leaving with no room sends nothing more.
  tavrune::testing::await(voice->leave());
  settle();
  EXPECT_EQ(service.count("POST", "/voice/leave"), 1);
}

// Quitting tells the service that the user has left, but a service that does not answer must not
// hold up the exit.
TEST_F(VoiceRoom, LeaveForQuitWaitsAtMostThreeSeconds) {
  joinVc1();
  // The join's own requests are answered first, so only the leave is in flight.
  ASSERT_TRUE(tavrune::testing::spinUntil([&] {
    return service.count("POST", "/voice/heartbeat") == 1 && service.count("GET", "/voice/modstate") == 1 &&
           service.count("GET", "/voice/activity") == 1 && service.count("GET", "/messages") == 1;
  }));
  // With nothing else pending, the one held request further down can only be the leave.
  drain();
  service.on("POST", "/voice/leave", FakeReply::held());
  bool done = false;
  auto task = tavrune::testing::launch([&]() -> QCoro::Task<> {
    co_await voice->leaveForQuit();
    done = true;
  });
  // The launched call has run up to its first wait by now. The channel is forgotten before the
  // service answers, so being cut off during the wait cannot cause a rejoin at the next start.
  EXPECT_FALSE(ActiveVoice::stored().has_value());
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_EQ(service.last("POST", "/voice/leave")->jsonObject(), (QJsonObject{{"channel", "vc1"}}));

  // Checks the limit from both sides: still waiting at 2,999 ms, finished at 3,000 ms although no
  // reply has come.
  clock->advance(2'999);
  EXPECT_FALSE(tavrune::testing::spinUntil([&] { return done; }, 50));
  clock->advance(1);
  EXPECT_TRUE(tavrune::testing::spinUntil([&] { return done; }));
  // The process is ending: the room is left as it is.
  EXPECT_NE(voice->room(), nullptr);
  service.releaseHeld();
}

TEST_F(VoiceRoom, LeaveForQuitOutsideARoomOnlyForgetsTheChannel) {
  ActiveVoice stored;
  stored.channelId = QStringLiteral("vc1");
  // Puts a channel in the preferences without joining, like a value left over from an earlier run.
  ActiveVoice::store(stored);
  tavrune::testing::await(voice->leaveForQuit());
  EXPECT_FALSE(ActiveVoice::stored().has_value());
  EXPECT_EQ(service.count("POST", "/voice/leave"), 0);
}

// Announcements are put off until control returns to the event loop, so several changes in one go
// cost listeners a single update.
TEST_F(VoiceRoom, ChangesInOneTurnAreAnnouncedOnce) {
  joinVc1();
  settle();
  QSignalSpy changed(voice.get(), &VoiceSession::changed);
  AppSettings::ptt = true;
  // Each completes at once over a loopback room; none is announced yet.
  auto modeApplied = voice->applyInputMode();
  auto pressed = voice->pttDown();
  auto released = voice->pttUp();
  // All three tasks must have finished without the event loop running. Otherwise the count of 0
  // would only show that the changes had not happened yet.
  ASSERT_TRUE(modeApplied.isReady() && pressed.isReady() && released.isReady());
  EXPECT_EQ(changed.count(), 0);
  settle();
  EXPECT_EQ(changed.count(), 1);
}

}  // namespace
