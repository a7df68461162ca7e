/*
 * Scripts the service's replies and moves a virtual clock to check how a voice session reacts to
 * moderators, to its own idle rule and to a lost media connection. A test joins a channel, changes
 * what the fake service will answer, then triggers a poll with a gateway event or a clock step and
 * reads the session's state. Requests finish on the event loop, so tests spin until a visible
 * effect appears before they assert. Replies are set before the step that fetches them, because a
 * poll already sent would carry the old answer. Messages shown to the user collect in one list,
 * which makes duplicates visible as extra entries.
 */
#include "core/voice_session/voice_test_env.h"

#include "core/app_kernel/l10n.h"
#include "core/realtime/gw_event.h"

#include <QJsonArray>

using namespace tavrune;
using tavrune::testing::FakeReply;
using tavrune::testing::spinUntil;

namespace {

// Records what the session tells the user. The sink belongs to one session object, so a test that
// replaces `voice` and still checks `shown` has to install it again, as the AFK test does.
class VoiceModeration : public tavrune::testing::VoiceEnv {
 protected:
  void SetUp() override {
    VoiceEnv::SetUp();
    voice->setMessageSink([this](const QString& text) { shown.append(text); });
  }

  // Sets a standing reply that later calls replace. Tests use it to describe the moderation state
  // as it is from now on, and signalOnce for a signal that must not be read twice.
  void modstate(const QJsonObject& reply) { service.on("GET", "/voice/modstate", FakeReply::json(reply)); }
  // The service hands a signal out once.
  void signalOnce(const QString& signal) {
    // The empty second reply matters for moves: joining the target polls the moderation state
    // again, and a repeated signal would order the same move a second time.
    service.onSequence("GET", "/voice/modstate",
                       {FakeReply::json(QJsonObject{{"signal", signal}}), FakeReply::json(QJsonObject{})});
  }

  // A moderation run now, as a VOICE_MOD event for the channel starts it.
  void runModeration() {
    // The count is taken before the event because joining has already polled this path. Waiting
    // for a higher count proves that a new request went out, and drain() then lets its reply be
    // handled before the caller asserts.
    const int before = service.count("GET", "/voice/modstate");
    voice->onGatewayEvent(GwEvent{QStringLiteral("VOICE_MOD"), QString(), voice->channelId(), QJsonObject()});
    ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/voice/modstate") > before; }));
    drain();
  }

  QStringList shown;
};

// Only refusals in a row count. The replies run 403, success, 404, 404, so the miss count goes 1,
// 0, 1, and the fourth heartbeat ends the stay. Without the reset, the third reply would already
// be the second miss.
TEST_F(VoiceModeration, TwoRefusedHeartbeatsInARowLeaveTheChannel) {
  service.onSequence("POST", "/voice/heartbeat",
                     {FakeReply::error("x", 403), FakeReply::json(QJsonObject{}), FakeReply::error("x", 404),
                      FakeReply::error("x", 404)});
  joinVc1();
  // The first heartbeat goes out with the join, before the clock has moved. The later ones need a
  // full period each.
  ASSERT_TRUE(spinUntil([&] { return voice->heartbeatMisses() == 1; }));
  clock->advance(VoiceSession::kHeartbeatMs);
  ASSERT_TRUE(spinUntil([&] { return voice->heartbeatMisses() == 0; }));
  clock->advance(VoiceSession::kHeartbeatMs);
  ASSERT_TRUE(spinUntil([&] { return voice->heartbeatMisses() == 1; }));
  EXPECT_EQ(voice->channelId(), QStringLiteral("vc1"));
  clock->advance(VoiceSession::kHeartbeatMs);
  ASSERT_TRUE(spinUntil([&] { return voice->channelId().isEmpty(); }));
  EXPECT_EQ(service.last("POST", "/voice/heartbeat")->jsonObject(),
            (QJsonObject{{"channel", "vc1"}, {"deafened", false}}));
}

TEST_F(VoiceModeration, AModeratorMuteClosesTheMicrophoneAndItsLiftReopensIt) {
  struct Case {
    const char* name;
    bool ptt;
    bool reopened;
  };
  for (const Case c : {Case{"voice activity", false, true}, Case{"push-to-talk", true, false}}) {
    SCOPED_TRACE(c.name);
    // Voice activity mode makes the join open the microphone, which the mute needs: a mute that
    // finds it closed is not recorded, as the next test shows. The push-to-talk case therefore
    // changes mode only after muting.
    AppSettings::ptt = false;
    voice = makeVoice();
    modstate(QJsonObject{});
    joinVc1();
    // The 3 among the deafened names is not a string and must be dropped, leaving just "carol".
    modstate(QJsonObject{{"state", QJsonObject{{"bob", "mute"}}}, {"deafened", QJsonArray{"carol", 3}}});
    runModeration();
    EXPECT_FALSE(voice->micOn());
    EXPECT_TRUE(voice->serverMuted());
    EXPECT_FALSE(room()->microphoneEnabled());
    EXPECT_EQ(voice->serverDeafened(), QStringList{QStringLiteral("carol")});

    // A muted user cannot open the microphone by any path.
    EXPECT_EQ(tavrune::testing::await(voice->toggleMic()), std::optional<QString>(t("server_muted")));
    tavrune::testing::await(voice->applyInputMode());
    tavrune::testing::await(voice->pttDown());
    EXPECT_FALSE(room()->microphoneEnabled());

    // The mode in force when the mute is lifted decides the outcome. With voice activity the
    // microphone reopens; with push-to-talk it stays closed, since an open one would transmit with
    // no key held.
    AppSettings::ptt = c.ptt;
    modstate(QJsonObject{{"state", QJsonObject{}}});
    runModeration();
    EXPECT_FALSE(voice->serverMuted());
    EXPECT_EQ(voice->micOn(), c.reopened);
    EXPECT_EQ(room()->microphoneEnabled(), c.reopened);
  }
}

TEST_F(VoiceModeration, AMuteWithTheMicrophoneAlreadyOffChangesNothing) {
  // Push-to-talk is just the means of joining with a closed microphone. As the mute took nothing
  // away, nothing is remembered that a later lift could reopen.
  AppSettings::ptt = true;
  joinVc1();
  modstate(QJsonObject{{"state", QJsonObject{{"bob", "mute"}}}});
  runModeration();
  EXPECT_FALSE(voice->serverMuted());
}

TEST_F(VoiceModeration, AModeratorDeafenDeafensAndItsLiftDoesNotUndeafen) {
  joinVc1();
  modstate(QJsonObject{{"state", QJsonObject{{"bob", "deafen"}}}});
  runModeration();
  EXPECT_TRUE(voice->deafened());
  EXPECT_FALSE(voice->micOn());
  // A reply with no "state" at all counts as lifted, like the empty "state" object in the mute
  // test. The user stays deafened, unlike a mute, which is undone on lifting.
  modstate(QJsonObject{});
  runModeration();
  EXPECT_TRUE(voice->deafened());
}

TEST_F(VoiceModeration, LiftingAMuteNeverOpensAStageListenersMicrophone) {
  // The speakers list makes bob a speaker, and a stage starts with the microphone closed, so the
  // test opens it by hand. This gives the mute something to close and the lift something it could
  // wrongly reopen.
  service.on("GET", "/voice/stage/list", FakeReply::json(QJsonObject{{"speakers", QJsonArray{"bob"}}}));
  tavrune::testing::await(joinChannel("stage1", true));
  ASSERT_TRUE(spinUntil([&] { return voice->amSpeaker(); }));
  tavrune::testing::await(voice->toggleMic());
  ASSERT_TRUE(voice->micOn());
  modstate(QJsonObject{{"state", QJsonObject{{"bob", "mute"}}}});
  runModeration();
  ASSERT_TRUE(voice->serverMuted());

  // Demoted to listener while muted; then the mute is lifted.
  service.on("GET", "/voice/stage/list", FakeReply::json(QJsonObject{{"speakers", QJsonArray{}}}));
  // Both replies are in place before the heartbeat tick, so one tick brings the demotion and the
  // lift. The wait needs both, because the microphone may stay closed for either reason until
  // then.
  modstate(QJsonObject{});
  clock->advance(VoiceSession::kHeartbeatMs);
  ASSERT_TRUE(spinUntil([&] { return !voice->amSpeaker() && !voice->serverMuted(); }));
  EXPECT_FALSE(voice->micOn());
  EXPECT_FALSE(room()->microphoneEnabled());
}

TEST_F(VoiceModeration, ADisconnectSignalLeavesOnceAndTheNextJoinClearsTheGuard) {
  joinVc1();
  // This is a standing reply, so the signal is still there for any further poll. The single entry
  // in `shown` proves that the session acted on it once.
  modstate(QJsonObject{{"signal", "disconnect"}});
  runModeration();
  EXPECT_TRUE(voice->channelId().isEmpty());
  EXPECT_EQ(shown, QStringList{t("kicked_voice")});

  // The signal has to go before the new join, which polls the moderation state itself and would be
  // thrown out again.
  modstate(QJsonObject{});
  joinVc1();
  EXPECT_FALSE(voice->forcedOut());
}

TEST_F(VoiceModeration, AModeratorMoveJoinsTheTargetAsTheGuildsKnowIt) {
  // Stands in for the guild list and knows only "stage7". Its AFK channel and timeout differ from
  // those of the first join, so the checks below can tell looked-up values from ones carried over.
  voice->setChannelLookup([](const QString& id) -> std::optional<VoiceChannelInfo> {
    if (id != QStringLiteral("stage7")) return std::nullopt;
    return VoiceChannelInfo{QStringLiteral("Town hall"), QStringLiteral("Other guild"), true, QStringLiteral("afk2"), 15};
  });
  tavrune::testing::await(joinChannel("vc1", false, QStringLiteral("afk1"), 5));
  signalOnce(QStringLiteral("move:stage7"));
  runModeration();
  ASSERT_TRUE(spinUntil([&] { return voice->channelId() == QStringLiteral("stage7"); }));
  EXPECT_EQ(shown, QStringList{t("moved_ch")});
  EXPECT_TRUE(voice->isStage());
  EXPECT_EQ(voice->channelName(), QStringLiteral("Town hall"));
  EXPECT_EQ(voice->guildName(), QStringLiteral("Other guild"));
  EXPECT_EQ(voice->afkChannelId(), QStringLiteral("afk2"));
  EXPECT_EQ(voice->afkTimeoutMin(), 15);
  // A stage starts with the microphone closed.
  EXPECT_FALSE(voice->micOn());
}

// No lookup is installed, so the target's kind is unknown. The session assumes a stage, which
// keeps the microphone closed, and uses a generic name. The old rule (afk1, 5 minutes) belongs to
// the channel that was left and must not follow the user.
TEST_F(VoiceModeration, AMoveToAnUnknownChannelJoinsAsAListenerWithoutTheOldAfkRule) {
  tavrune::testing::await(joinChannel("vc1", false, QStringLiteral("afk1"), 5));
  signalOnce(QStringLiteral("move:vc9"));
  runModeration();
  ASSERT_TRUE(spinUntil([&] { return voice->channelId() == QStringLiteral("vc9"); }));
  EXPECT_EQ(voice->channelName(), t("voice_ch"));
  EXPECT_TRUE(voice->isStage());
  EXPECT_FALSE(voice->micOn());
  EXPECT_FALSE(room()->microphoneEnabled());
  EXPECT_TRUE(voice->afkChannelId().isEmpty());
  EXPECT_EQ(voice->afkTimeoutMin(), 0);
}

class VoiceAfk : public VoiceModeration {};

// The allowance is the channel's 5 minutes while the user is idle, but an hour while input keeps
// arriving. A channel that is missing, or is the one the user is already in, offers nowhere to
// move to, so the session disconnects instead.
TEST_F(VoiceAfk, ADeafenedUserIsMovedOrDisconnectedAfterTheAllowance) {
  struct Case {
    const char* name;
    QString afkChannel;
    bool typing;
    qint64 allowanceMs;
    QString message;
  };
  const Case cases[] = {
      {"idle, moved", QStringLiteral("afk"), false, 5 * 60'000, t("moved_afk")},
      {"typing, moved after an hour", QStringLiteral("afk"), true, 3'600'000, t("moved_afk")},
      {"no AFK channel, disconnected", QString(), false, 5 * 60'000, t("afk_disconnected")},
      {"AFK channel is this one", QStringLiteral("vc1"), false, 5 * 60'000, t("afk_disconnected")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown.clear();
    voice = makeVoice();
    voice->setMessageSink([this](const QString& text) { shown.append(text); });
    tavrune::testing::await(joinChannel("vc1", false, c.afkChannel, 5));
    AppSettings::touch();  // the last input is when the user deafened
    tavrune::testing::await(voice->toggleDeafen());
    // Ticks until just past the allowance: nothing before it.
    qint64 elapsed = 0;
    // Stops at the last tick that does not exceed the allowance. A tick landing exactly on the
    // limit must still do nothing; the one after the loop is the first to go past it. Touching
    // before each tick keeps the typing user's input recent, so only the hour can expire.
    while (elapsed + VoiceSession::kHeartbeatMs <= c.allowanceMs) {
      if (c.typing) AppSettings::touch();
      clock->advance(VoiceSession::kHeartbeatMs);
      elapsed += VoiceSession::kHeartbeatMs;
    }
    ASSERT_TRUE(shown.isEmpty());
    if (c.typing) AppSettings::touch();
    clock->advance(VoiceSession::kHeartbeatMs);
    // The message is there as soon as the tick returns, while the move itself needs requests and
    // is waited for below.
    ASSERT_EQ(shown, QStringList{c.message});
    if (c.message == t("moved_afk")) {
      ASSERT_TRUE(spinUntil([&] { return voice->channelId() == QStringLiteral("afk"); }));
      EXPECT_EQ(voice->channelName(), QStringLiteral("AFK"));
      EXPECT_EQ(voice->afkTimeoutMin(), 0);
    } else {
      EXPECT_TRUE(voice->channelId().isEmpty());
    }
  }
}

TEST_F(VoiceAfk, AUserWhoIsNotDeafenedIsNeverAway) {
  // The allowance is 1 minute and the clock runs for 30, so a session that ignored the deafened
  // state would have moved the user long before.
  tavrune::testing::await(joinChannel("vc1", false, QStringLiteral("afk"), 1));
  clock->advance(30 * 60'000);
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_EQ(voice->channelId(), QStringLiteral("vc1"));
}

class VoiceReconnect : public tavrune::testing::VoiceEnv {};

TEST_F(VoiceReconnect, FiveAttemptsTwoSecondsApartMoreEachTimeThenTheConnectionIsLost) {
  joinVc1();
  // The join already has its credentials, so this refusal hits only the reconnect attempts. Each
  // one fails at the token request and schedules the next.
  answerToken(FakeReply::error("gone", 503));
  room()->dropConnection();
  for (int n = 1; n <= VoiceSession::kMaxReconnects; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(voice->reconnectPending());
    EXPECT_EQ(voice->status(), t("reconnecting_w") + QStringLiteral(" (%1/5)").arg(n) + QChar(0x2026));
    const int before = service.count("GET", "/livekit/token");
    // Pins the delay from both sides. Attempt 3, for example, must send nothing at 5,999 ms and
    // exactly one request at 6,000 ms. The delays are 2, 4, 6, 8 and 10 seconds.
    clock->advance(2000LL * n - 1);
    EXPECT_FALSE(spinUntil([&] { return service.count("GET", "/livekit/token") > before; }, 30));
    clock->advance(1);
    ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/livekit/token") == before + 1; }));
    if (n < VoiceSession::kMaxReconnects) {
      ASSERT_TRUE(spinUntil([&] { return voice->reconnectAttempts() == n + 1; }));
    }
  }
  ASSERT_TRUE(spinUntil([&] { return voice->statusKey() == QStringLiteral("conn_lost"); }));
  const int total = service.count("GET", "/livekit/token");
  clock->advance(60'000);
  EXPECT_FALSE(spinUntil([&] { return service.count("GET", "/livekit/token") > total; }, 50));
  EXPECT_NE(voice->room(), nullptr);
}

TEST_F(VoiceReconnect, ASuccessfulAttemptResetsTheCountAndRestoresTheMicrophone) {
  joinVc1();
  room()->dropConnection();
  // The countdown text comes from status(), so the key is empty between the drop and the
  // successful attempt.
  EXPECT_EQ(voice->statusKey(), QString());
  clock->advance(2000);
  ASSERT_TRUE(spinUntil([&] { return voice->statusKey() == QStringLiteral("connected"); }));
  EXPECT_EQ(voice->reconnectAttempts(), 0);
  EXPECT_EQ(room()->connectCount(), 2);
  EXPECT_TRUE(room()->microphoneEnabled());

  // A later drop starts again at 2 s.
  room()->dropConnection();
  // Had the count not been reset, this drop would wait 4 seconds and the third connect would not
  // come in time. The growing connectCount also shows that the same room object is reconnected,
  // not replaced.
  clock->advance(2000);
  ASSERT_TRUE(spinUntil([&] { return room()->connectCount() == 3; }));
}

TEST_F(VoiceReconnect, TheMediaClientsOwnRepairIsFollowed) {
  joinVc1();
  room()->signalReconnecting();
  EXPECT_EQ(voice->statusKey(), QStringLiteral("reconnecting"));
  room()->signalReconnected();
  EXPECT_EQ(voice->statusKey(), QStringLiteral("connected"));
}

TEST_F(VoiceReconnect, ADisconnectWhileLeavingSchedulesNothing) {
  joinVc1();
  tavrune::testing::await(voice->leave());
  // Waits until the room object is gone, so any disconnect it reports on the way out has been
  // delivered. The single token request counted below is the join's own.
  ASSERT_TRUE(spinUntil([&] { return rooms.front().isNull(); }));
  EXPECT_FALSE(voice->reconnectPending());
  clock->advance(60'000);
  EXPECT_EQ(service.count("GET", "/livekit/token"), 1);
}

}  // namespace
