/*
 * Drives VoiceSession through joins, leaves and failures and checks which room, status, premium
 * level and service requests result. A channel join fetches credentials from /livekit/token,
 * builds a room and starts heartbeats; match and meeting rooms are handed their credentials and
 * skip those requests. The tests script the token reply, join, then move the virtual clock to
 * reach reconnects, heartbeats and expiry. Requests travel in real time, so a wait follows each
 * clock step that should cause one, and a short bounded wait shows that an unwanted one stays
 * away.
 */
#include "core/voice_session/voice_test_env.h"

#include "core/app_kernel/l10n.h"
#include "core/voice_session/active_voice.h"

#include <QSignalSpy>

using namespace tavrune;
using tavrune::testing::FakeReply;
using tavrune::testing::spinUntil;

namespace {

class VoiceJoinRules : public tavrune::testing::VoiceEnv {
 protected:
  // Heartbeats of different channels go to the same path, so they are told apart by the channel
  // named in the JSON body.
  int heartbeatsFor(const QString& channel) const {
    int n = 0;
    for (const auto& r : service.requestsTo("POST", "/voice/heartbeat")) {
      n += r.jsonObject().value("channel").toString() == channel ? 1 : 0;
    }
    return n;
  }
};

TEST_F(VoiceJoinRules, AJoinSupersededWhileItsCredentialsAreOutLeavesNoRoomBehind) {
  // join(A) waits for its credentials; join(B) and join(A) again finish first.
  service.onSequence("GET", "/livekit/token", {FakeReply::held(), credentials("b"), credentials("a2")});
  auto first = tavrune::testing::launch([&]() -> QCoro::Task<> { co_await joinChannel("A"); });
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  tavrune::testing::await(joinChannel("B"));
  tavrune::testing::await(joinChannel("A"));
  // The user is back in A, the channel the held request was for. Comparing channel ids would
  // therefore not expose the late answer as stale; the join itself has to be recognised as
  // superseded.
  ASSERT_EQ(voice->channelId(), QStringLiteral("A"));
  // One room for B and one for the second join of A; the first join has no credentials yet and so
  // has built none.
  ASSERT_EQ(rooms.size(), 2u);

  // The first request's answer arrives last.
  service.releaseHeld(credentials("a1"));
  ASSERT_TRUE(spinUntil([&] { return first.isReady(); }));

  EXPECT_EQ(rooms.size(), 2u) << "the stale answer must not build a room";
  EXPECT_EQ(liveRooms(), 1);
  ASSERT_NE(room(), nullptr);
  // Token "a2" belongs to the second join of A; "a1" would mean the late answer had taken over.
  EXPECT_EQ(room()->token(), QStringLiteral("a2"));

  // One heartbeat loop, for the room the user is in.
  ASSERT_TRUE(spinUntil([&] { return heartbeatsFor("A") == 1; }));
  // Waiting on after the first heartbeat gives a second loop, left over from the first join, time
  // to give itself away.
  EXPECT_FALSE(spinUntil([&] { return heartbeatsFor("A") > 1; }, 50));
  // Counting starts again from zero, so one interval must add exactly one heartbeat.
  service.clearLog();
  clock->advance(VoiceSession::kHeartbeatMs);
  ASSERT_TRUE(spinUntil([&] { return heartbeatsFor("A") == 1; }));
  EXPECT_FALSE(spinUntil([&] { return heartbeatsFor("A") > 1; }, 50));
  EXPECT_EQ(heartbeatsFor("B"), 0);
}

TEST_F(VoiceJoinRules, ChoosingTheChannelAgainAfterAFailedConnectJoinsAfresh) {
  prepareRoom = [](LoopbackMediaRoom& r) { r.failConnect(QStringLiteral("media server gone")); };
  joinVc1();
  ASSERT_TRUE(voice->statusKey().isEmpty());
  // The failed room stays attached to the session, so having a room does not mean being connected.
  // A join that skipped its work because a room for this channel exists would leave the user
  // stuck.
  ASSERT_NE(voice->room(), nullptr);

  // Without this the second room would be made to fail as well.
  prepareRoom = nullptr;
  joinVc1();
  EXPECT_EQ(service.count("GET", "/livekit/token"), 2);
  EXPECT_EQ(voice->statusKey(), QStringLiteral("connected"));
  EXPECT_TRUE(room()->isConnected());
  // The list holds guarded pointers: the first room may be deleted by now, and if it still exists
  // it must be disconnected.
  EXPECT_TRUE(rooms.front().isNull() || !rooms.front()->isConnected());
}

TEST_F(VoiceJoinRules, ARoomThatLostItsConnectionIsJoinedAfresh) {
  // The first request gets working credentials and each later one a 500, so the join succeeds and
  // every reconnect is refused.
  service.on("GET", "/livekit/token", [n = 0](const auto&) mutable {
    return ++n == 1 ? credentials() : FakeReply::error("gone", 500);
  });
  joinVc1();
  room()->dropConnection();
  for (int i = 1; i <= VoiceSession::kMaxReconnects; ++i) {
    const int before = service.count("GET", "/livekit/token");
    // The wait grows by 2 s per attempt: 2 s, then 4 s, then 6 s. The clock may move on only after
    // the previous refusal has been handled, because that is what sets up the next wait.
    clock->advance(2000LL * i);
    ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/livekit/token") == before + 1; }));
    // The refusal schedules the next attempt.
    ASSERT_TRUE(spinUntil([&] { return voice->reconnectAttempts() == i + 1 || voice->statusKey() == "conn_lost"; }));
  }
  ASSERT_TRUE(spinUntil([&] { return voice->statusKey() == QStringLiteral("conn_lost"); }));
  answerToken(credentials());
  joinVc1();
  EXPECT_EQ(voice->statusKey(), QStringLiteral("connected"));
}

TEST_F(VoiceJoinRules, RestrictedAccountsSeeTheJoinedRestrictionMessage) {
  QStringList shown;
  voice->setMessageSink([&](const QString& text) { shown.append(text); });
  answerToken(FakeReply::json(QJsonObject{{"error", "account_restricted"}}, 403));
  joinVc1();
  ASSERT_EQ(shown.size(), 1);
  // The reply gives no end date, so a dash stands in its place. The full text goes to the message
  // sink once, while errorText keeps just the first sentence.
  const QString expected = t("account_restricted_msg") + " " + t("restriction_ends") + ": " + QStringLiteral("—") +
                           ". " + t("account_restricted_note") + " " + t("restriction_appeal");
  EXPECT_EQ(shown.front(), expected);
  EXPECT_EQ(voice->errorText(), t("account_restricted_msg"));
}

TEST_F(VoiceJoinRules, PremiumComesFromTheCredentialsWhenTheyCarryIt) {
  struct Case {
    const char* name;
    QJsonObject reply;
    bool userPremium;
    bool expected;
  };
  // A premium field in the credentials wins either way; the account's own flag counts only when
  // the field is absent.
  const Case cases[] = {
      {"absent, premium user", QJsonObject{{"url", "u"}, {"token", "t"}}, true, true},
      {"absent, free user", QJsonObject{{"url", "u"}, {"token", "t"}}, false, false},
      {"false beats the user", QJsonObject{{"url", "u"}, {"token", "t"}, {"premium", false}}, true, false},
      {"true", QJsonObject{{"url", "u"}, {"token", "t"}, {"premium", true}}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppSettings::premium = c.userPremium;
    answerToken(FakeReply::json(c.reply));
    // A new session for each case, so no room or premium value carries over from the one before.
    voice = makeVoice();
    joinVc1();
    EXPECT_EQ(voice->premium(), c.expected);
    EXPECT_EQ(room()->options().audioMaxBitrate, c.expected ? 96'000 : 48'000);
    EXPECT_EQ(room()->options().screen.fps, c.expected ? 60 : 30);
  }
}

TEST_F(VoiceJoinRules, MatchAndMeetingRoomsUseTheirOwnCredentialsAndNoChannelLoops) {
  tavrune::testing::await(voice->joinMatch(QStringLiteral("m1"), QStringLiteral("red"), QStringLiteral("wss://m"),
                                           QStringLiteral("mt"), false, QStringLiteral("bob")));
  EXPECT_TRUE(voice->inMatch());
  EXPECT_EQ(voice->channelName(), QStringLiteral("Global"));
  EXPECT_EQ(room()->token(), QStringLiteral("mt"));

  tavrune::testing::await(voice->joinMeeting(QStringLiteral("mtok"), QStringLiteral("wss://meet"), true,
                                             QStringLiteral("room9"), QString(), QStringLiteral("bob"),
                                             QStringLiteral("code"), QStringLiteral("link")));
  // Joining the meeting straight from the match also ends the match state; no separate leave is
  // needed.
  EXPECT_FALSE(voice->inMatch());
  EXPECT_TRUE(voice->inMeeting());
  EXPECT_EQ(voice->channelName(), t("meet_title"));
  EXPECT_EQ(voice->meetingCode(), QStringLiteral("code"));
  // Three intervals, time enough for a heartbeat loop started by mistake to send something.
  clock->advance(3 * VoiceSession::kHeartbeatMs);
  EXPECT_FALSE(spinUntil([&] { return service.count("POST", "/voice/heartbeat") > 0; }, 50));
  EXPECT_EQ(service.count("GET", "/livekit/token"), 0);
  EXPECT_EQ(service.count("GET", "/voice/activity"), 0);
  EXPECT_EQ(service.count("GET", "/messages"), 0);
  // These rooms are not recorded as the active voice channel either.
  EXPECT_FALSE(ActiveVoice::stored().has_value());
}

TEST_F(VoiceJoinRules, JoiningAChannelFromAMatchRoomLeavesTheMatchOnce) {
  service.on("POST", "/matchmaking/leave", FakeReply::json(QJsonObject{}));
  tavrune::testing::await(voice->joinMatch(QStringLiteral("m1"), QStringLiteral("red"), QStringLiteral("wss://m"),
                                           QStringLiteral("mt"), false, QStringLiteral("bob")));
  joinVc1();
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/leave") == 1; }));
  EXPECT_FALSE(voice->inMatch());
  EXPECT_TRUE(voice->matchGroup().isEmpty());
  tavrune::testing::await(voice->joinMatch(QStringLiteral("m2"), QString(), QStringLiteral("wss://m"),
                                           QStringLiteral("mt"), false, QStringLiteral("bob")));
  // The count stays at 1: entering m2 from a channel must not report leaving m1 a second time.
  EXPECT_FALSE(spinUntil([&] { return service.count("POST", "/matchmaking/leave") > 1; }, 50));
}

TEST_F(VoiceJoinRules, ARecentLeaveIsRememberedForSixSeconds) {
  joinVc1();
  EXPECT_FALSE(voice->recentlyLeftChannel(QStringLiteral("vc1")));  // the channel one is in
  tavrune::testing::await(voice->leave());
  EXPECT_TRUE(voice->recentlyLeftChannel(QStringLiteral("vc1")));
  // An empty id does not match, even right after a leave.
  EXPECT_FALSE(voice->recentlyLeftChannel(QString()));
  // The limit is exclusive: at 5,999 ms the leave is still recent, at exactly 6,000 ms it no
  // longer is.
  clock->advance(5'999);
  EXPECT_TRUE(voice->recentlyLeftChannel(QStringLiteral("vc1")));
  clock->advance(1);
  EXPECT_FALSE(voice->recentlyLeftChannel(QStringLiteral("vc1")));

  tavrune::testing::await(voice->leave());
  joinVc1();
  tavrune::testing::await(voice->leave());
  joinVc1();
  // Joining the channel again clears the remembered leave at once, without waiting for it to
  // expire.
  EXPECT_TRUE(voice->lastLeftChannelId().isEmpty());
}

// The desktop's clock set back after a leave makes the leave no more recent:
// the user's name is not kept out of that room for as long as the clock is
// behind.
TEST_F(VoiceJoinRules, AClockSetBackAfterALeaveDoesNotKeepItRecent) {
  joinVc1();
  tavrune::testing::await(voice->leave());
  ASSERT_TRUE(voice->recentlyLeftChannel(QStringLiteral("vc1")));
  // The clock now reads one hour before the leave, so the elapsed time is -3,600,000 ms. A plain
  // "less than 6,000" test would call that recent for the whole hour.
  ScopedVirtualClock setBack(Clock::instance().nowMs() - 3'600'000);
  EXPECT_FALSE(voice->recentlyLeftChannel(QStringLiteral("vc1")));
}

TEST_F(VoiceJoinRules, TheStatusShowsTheTranslatedKeyElseTheErrorText) {
  joinVc1();
  EXPECT_EQ(voice->status(), t("connected"));
  answerToken(FakeReply::error("no", 403));
  voice = makeVoice();
  joinVc1();
  // A refused join leaves no status key to translate, so status() falls back to the error text,
  // here with the HTTP code added.
  EXPECT_EQ(voice->status(), t("no_access2") + " (403)");
}

// The room address picks the media backend when no room factory is given:
// only the stand-in service's "loopback://" gets the in-process room, and an
// address no backend knows fails the join instead of a silent room.
struct RoomAddressCase {
  // Also used as the suffix of the generated test name, where GoogleTest accepts letters, digits
  // and underscores.
  const char* name;
  const char* url;
  bool joins;
};

class VoiceRoomAddress : public tavrune::testing::VoiceEnv, public ::testing::WithParamInterface<RoomAddressCase> {};

TEST_P(VoiceRoomAddress, PicksABackendOrFailsTheJoin) {
  answerToken(FakeReply::json(QJsonObject{{"url", GetParam().url}, {"token", "media-1"}}));
  // Built without a room factory, so the address alone decides the backend.
  VoiceSession session(&gateway);
  tavrune::testing::await(session.join("vc1", "General", "Guild", "tok-b", "bob"));
  settle();
  if (GetParam().joins) {
    EXPECT_EQ(session.statusKey(), QStringLiteral("connected")) << session.errorText().toStdString();
    EXPECT_NE(qobject_cast<LoopbackMediaRoom*>(session.room()), nullptr);
  } else {
    EXPECT_EQ(session.statusKey(), QString());
    EXPECT_TRUE(session.errorText().startsWith(t("error_short") + QStringLiteral(": ")))
        << session.errorText().toStdString();
    // The cast gives null for a missing room as well as for one of another type, so this holds
    // whether or not a room object was left behind.
    EXPECT_EQ(qobject_cast<LoopbackMediaRoom*>(session.room()), nullptr) << "a room without media";
  }
  tavrune::testing::await(session.leave());
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, VoiceRoomAddress,
    ::testing::Values(RoomAddressCase{"stand_in", "loopback://media/vc1", true},
                      RoomAddressCase{"other_media_server", "wss://media.test", false},
                      RoomAddressCase{"web_page", "https://media.test/?room=5", false},
                      RoomAddressCase{"empty", "", false}),
    [](const ::testing::TestParamInfo<RoomAddressCase>& info) { return std::string(info.param.name); });

}  // namespace
