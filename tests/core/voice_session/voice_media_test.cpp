/*
 * Drives a voice session against an in-process media room, a scripted fake service and a
 * hand-advanced clock, covering video publishing, shared activities, room chat and match voice
 * groups. A test writes the static AppSettings and any fake replies first, then joins, because
 * joining and publishing read them. Input then arrives as gateway events, through the room's data
 * messages and participants, or by direct calls on the session. Results are read back from the
 * session's getters and from what the room or the service recorded. Work that is not finished when
 * a call returns is waited for with await, spinUntil or drain before it is checked.
 */
#include "core/voice_session/voice_test_env.h"

#include "core/app_kernel/l10n.h"
#include "core/realtime/gw_event.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <limits>

using namespace tavrune;
using tavrune::testing::FakeReply;
using tavrune::testing::spinUntil;

namespace {

// The second field stays empty for every event here. The channel defaults to empty, which suits
// the quality, mode and vote events; activity events need one because the session compares it with
// the joined channel.
GwEvent gatewayEvent(const QString& type, const QJsonObject& payload, const QString& channel = {}) {
  return GwEvent{type, QString(), channel, payload};
}

// Collects each text the session passes to its message sink, so a test can check both the wording
// and how often it was shown. The sink belongs to the session present at SetUp; a test that
// replaces voice with makeVoice() has to set it again before relying on shown.
class VoiceVideo : public tavrune::testing::VoiceEnv {
 protected:
  void SetUp() override {
    VoiceEnv::SetUp();
    voice->setMessageSink([this](const QString& text) { shown.append(text); });
  }
  QStringList shown;
};

TEST_F(VoiceVideo, ScreenSharePresetsFollowTheQualitySettingAndThePremiumTier) {
  // Without premium, "high" and "auto" drop from 1080 lines at 60 fps and 8'000'000 to the
  // "medium" preset of 720 at 30 and 3'000'000. A quality the session does not know, here "other",
  // is treated like "high" and is no error.
  struct Case {
    const char* quality;
    bool premium;
    int height;
    int fps;
    int bitrate;
  };
  const Case cases[] = {
      {"low", true, 540, 30, 1'500'000},     {"medium", true, 720, 30, 3'000'000},
      {"high", true, 1080, 60, 8'000'000},   {"auto", true, 1080, 60, 8'000'000},
      {"high", false, 720, 30, 3'000'000},   {"auto", false, 720, 30, 3'000'000},
      {"other", true, 1080, 60, 8'000'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.quality) + (c.premium ? " premium" : " free"));
    AppSettings::premium = c.premium;
    AppSettings::screenShareQuality = QString::fromLatin1(c.quality);
    // A new session for each case keeps the previous share from carrying over. The settings are
    // written before it is built and joined, so whichever step reads them sees the values of this
    // case.
    voice = makeVoice();
    joinVc1();
    tavrune::testing::await(voice->setScreenShare(true, QStringLiteral("screen:1")));
    ASSERT_TRUE(room()->screenOptions().has_value());
    const ScreenShareOptions& o = *room()->screenOptions();
    EXPECT_EQ(o.capture.height, c.height);
    EXPECT_EQ(o.capture.fps, c.fps);
    EXPECT_EQ(o.capture.maxBitrate, c.bitrate);
    EXPECT_EQ(o.capture.deviceId, QStringLiteral("screen:1"));
    EXPECT_FALSE(o.captureAudio);
    // This test leaves hideScreenCursor alone, and its starting value hides the cursor. The next
    // test turns it off and gets "always".
    EXPECT_EQ(o.cursor, QStringLiteral("never"));
  }
}

// The id and the window flag describe one source and are dropped together. After the stop the id
// is nullopt, not an empty string, so "no source" stays distinct from any id.
TEST_F(VoiceVideo, StoppingTheShareForgetsItsSource) {
  AppSettings::hideScreenCursor = false;
  joinVc1();
  tavrune::testing::await(voice->setScreenShare(true, QStringLiteral("win:7"), true));
  EXPECT_EQ(room()->screenOptions()->cursor, QStringLiteral("always"));
  EXPECT_TRUE(voice->screenOn());
  EXPECT_EQ(voice->sourceId(), QStringLiteral("win:7"));
  EXPECT_TRUE(voice->sourceIsWindow());
  tavrune::testing::await(voice->setScreenShare(false));
  EXPECT_FALSE(voice->screenOn());
  EXPECT_EQ(voice->sourceId(), std::nullopt);
  EXPECT_FALSE(voice->sourceIsWindow());
}

// The first limit event sets qualityLimited, shows one notice and restarts the running share. The
// second finds the flag already set and does neither, so repeated events cannot make the share
// flicker or pile up notices.
TEST_F(VoiceVideo, AQualityLimitRestartsABoundShareOnceWithTheLowerPreset) {
  AppSettings::premium = true;
  joinVc1();
  tavrune::testing::await(voice->setScreenShare(true, QStringLiteral("screen:1")));
  ASSERT_EQ(room()->screenOptions()->capture.height, 1080);
  // Taken after the share is running, because its start has already been counted. A restart is two
  // changes, stopping and starting again, so before + 2 means exactly one restart.
  const int before = room()->screenShareChanges();

  voice->onGatewayEvent(gatewayEvent(QStringLiteral("PUBLISH_QUALITY_LIMIT"), QJsonObject()));
  EXPECT_TRUE(voice->qualityLimited());
  EXPECT_EQ(shown, QStringList{t("publish_quality_lowered")});
  // onGatewayEvent is not awaitable, so the restart it sets off is waited for by its count before
  // the new options are read.
  ASSERT_TRUE(spinUntil([&] { return room()->screenShareChanges() == before + 2; }));
  EXPECT_EQ(room()->screenOptions()->capture.height, 720);
  EXPECT_EQ(voice->sourceId(), QStringLiteral("screen:1"));

  voice->onGatewayEvent(gatewayEvent(QStringLiteral("PUBLISH_QUALITY_LIMIT"), QJsonObject()));
  EXPECT_EQ(shown.size(), 1);
  EXPECT_EQ(room()->screenShareChanges(), before + 2);

  // The camera started afterwards uses the standard preset.
  tavrune::testing::await(voice->toggleCam());
  // A premium user's camera would normally open at 1080. The limit therefore belongs to the
  // session and outlasts the share that was running when it arrived.
  EXPECT_EQ(room()->cameraOptions()->height, 720);
}

// setScreenShare(true) without an id leaves the session nothing to reopen the same source with. It
// still shows the notice, but the running share is left as it is.
TEST_F(VoiceVideo, AShareWithoutASourceIsNotRestartedByAQualityLimit) {
  joinVc1();
  tavrune::testing::await(voice->setScreenShare(true));
  const int before = room()->screenShareChanges();
  voice->onGatewayEvent(gatewayEvent(QStringLiteral("PUBLISH_QUALITY_LIMIT"), QJsonObject()));
  EXPECT_EQ(shown, QStringList{t("publish_quality_lowered")});
  EXPECT_EQ(room()->screenShareChanges(), before);
}

// The second toggle empties cameraOptions, so the room's options also tell whether the camera is
// published. Dereferencing them is valid only while camOn() is true, which is why that check is an
// ASSERT.
TEST_F(VoiceVideo, TheCameraUsesThePremiumPresetAndTheSelectedCamera) {
  AppSettings::premium = true;
  AppSettings::selectedCamera = MediaDevice{QStringLiteral("cam2"), QStringLiteral("Cam"), MediaDeviceKind::VideoInput};
  joinVc1();
  tavrune::testing::await(voice->toggleCam());
  ASSERT_TRUE(voice->camOn());
  EXPECT_EQ(room()->cameraOptions()->height, 1080);
  EXPECT_EQ(room()->cameraOptions()->maxBitrate, 3'000'000);
  EXPECT_EQ(room()->cameraOptions()->deviceId, QStringLiteral("cam2"));
  tavrune::testing::await(voice->toggleCam());
  EXPECT_FALSE(voice->camOn());
  EXPECT_FALSE(room()->cameraOptions().has_value());
}

TEST_F(VoiceVideo, TilesShowVisibleVideoAndThePictureInPicturePrefersScreens) {
  joinVc1();
  tavrune::testing::await(voice->toggleCam());
  // Neither of carol's tracks may become a tile: one is muted, the other may not be subscribed to.
  // She is therefore missing from the expected list below, although she is in the room.
  TrackPublication mutedCam = videoTrack("c-cam");
  mutedCam.muted = true;
  TrackPublication forbidden = videoTrack("c-screen", TrackSource::ScreenShare);
  forbidden.subscriptionAllowed = false;
  room()->addRemote(remote(QStringLiteral("carol"), {}, {mutedCam, forbidden}));
  room()->addRemote(remote(QStringLiteral("dave"), {}, {videoTrack("d-cam"), videoTrack("d-screen", TrackSource::ScreenShare)}));

  // The newest local publication is last in the list, so each sid is read right after its own
  // publish. Reading both at the end would give the screen's sid twice.
  const QString ownCam = room()->localParticipant()->tracks.last().sid;
  tavrune::testing::await(voice->setScreenShare(true));
  const QString ownScreen = room()->localParticipant()->tracks.last().sid;
  // The own tiles are marked local; only the own camera is drawn mirrored.
  const QString me = QStringLiteral("bob") + t("you_suffix");
  // The order is part of the check: the user's own tiles come first, then the remote ones, and
  // here each camera stands before its owner's screen.
  const QList<VoiceTile> expected{{me, ownCam, false, true, true},
                                  {me, ownScreen, false, true, false},
                                  {"dave", "d-cam", false, false, false},
                                  {"dave", "d-screen", false, false, false}};
  EXPECT_EQ(voice->videoTiles(), expected);
  tavrune::testing::await(voice->setScreenShare(false));
  // With the own share stopped, d-screen is the only screen left and beats both cameras. A focused
  // track that exists overrides that preference, as d-cam does next; a focused sid that is not
  // found, "gone", falls back to d-screen. Once dave leaves, no screen remains and the own camera
  // is used.
  EXPECT_EQ(voice->pipTrack(), QStringLiteral("d-screen"));
  voice->focusedTrack = QStringLiteral("d-cam");
  EXPECT_EQ(voice->pipTrack(), QStringLiteral("d-cam"));
  voice->focusedTrack = QStringLiteral("gone");
  EXPECT_EQ(voice->pipTrack(), QStringLiteral("d-screen"));
  room()->removeRemote(QStringLiteral("dave"));
  EXPECT_EQ(voice->pipTrack(), ownCam);
}

TEST_F(VoiceVideo, AReconnectRecomputesTheMediaFlagsFromThePublications) {
  joinVc1();
  tavrune::testing::await(voice->toggleCam());
  tavrune::testing::await(voice->setScreenShare(true));
  // Switches the camera off directly in the room, behind the session's back, as a lost publication
  // would. The session's flag may be stale until the reconnect signal makes it look at the
  // publications again; the screen is still published, so its flag stays set.
  tavrune::testing::await(room()->setCameraEnabled(false, VideoCaptureOptions()));
  room()->signalReconnected();
  EXPECT_FALSE(voice->camOn());
  EXPECT_TRUE(voice->screenOn());
}

class VoiceActivity : public tavrune::testing::VoiceEnv {
 protected:
  // Most payloads carry no channel of their own, so the event's channel decides whether the
  // session takes them. The default is the channel joined by joinVc1().
  void activity(const QJsonObject& d, const QString& channel = QStringLiteral("vc1")) {
    voice->onGatewayEvent(gatewayEvent(QStringLiteral("ACTIVITY"), d, channel));
  }
};

TEST_F(VoiceActivity, TheChannelsActivityIsLoadedOnJoin) {
  service.on("GET", "/voice/activity",
             FakeReply::json(QJsonObject{{"activity", QJsonObject{{"type", "video"},
                                                                  {"url", "https://v"},
                                                                  {"host", "alice"},
                                                                  {"playing", true},
                                                                  {"position", 12.5}}}}));
  joinVc1();
  // The join does not wait for the activity request, so its answer is awaited separately. The
  // reply had to be registered before joining for that request to find it.
  ASSERT_TRUE(spinUntil([&] { return voice->watchActivity().has_value(); }));
  EXPECT_EQ(voice->watchActivity()->url, QStringLiteral("https://v"));
  EXPECT_EQ(voice->watchPosition(), 12.5);
  EXPECT_FALSE(voice->amActivityHost());

  // The position moves on its own while playing.
  clock->advance(3000);
  // The getter works the position out from the clock: 12.5 plus 3000 ms of playing gives 15.5,
  // with no further event from the host.
  EXPECT_DOUBLE_EQ(voice->watchPosition(), 15.5);
}

TEST_F(VoiceActivity, ViewersFollowTheHostOnlyBeyondTwoSecondsOfDrift) {
  joinVc1();
  // A start without a type is a watch activity, beginning at position 0. The clock is not advanced
  // in this test, so the drift is simply the difference between the two positions.
  activity(QJsonObject{{"action", "start"}, {"url", "https://v"}, {"host", "alice"}});
  ASSERT_TRUE(voice->watchActivity().has_value());
  EXPECT_EQ(voice->watchPosition(), 0);
  // The host is 1.5 seconds away from the local 0, which is tolerated to avoid needless jumps. The
  // next report, 2.5 seconds away, is beyond the limit of two and is adopted.
  activity(QJsonObject{{"action", "state"}, {"playing", false}, {"position", 1.5}});
  EXPECT_EQ(voice->watchPosition(), 0);
  activity(QJsonObject{{"action", "state"}, {"playing", false}, {"position", 2.5}});
  EXPECT_EQ(voice->watchPosition(), 2.5);
  // Another channel, and a payload without one that falls back to the event's.
  activity(QJsonObject{{"action", "state"}, {"channel", "vc2"}, {"position", 50}});
  activity(QJsonObject{{"action", "state"}, {"position", 60}}, QStringLiteral("vc2"));
  // Positions 50 and 60 are far beyond the allowed drift, so only the channel check can have kept
  // them out. A channel in the payload wins over the event's: the first of the two was sent with
  // the event channel vc1 and was still ignored.
  EXPECT_EQ(voice->watchPosition(), 2.5);
  activity(QJsonObject{{"action", "stop"}});
  EXPECT_FALSE(voice->watchActivity().has_value());
  // Ending a watch activity is not counted; the counter is for games alone.
  EXPECT_EQ(voice->gameEndedCount(), 0);
}

TEST_F(VoiceActivity, GamesChangeHostsAndTheirEndIsCounted) {
  joinVc1();
  activity(QJsonObject{{"action", "start"}, {"type", "game"}, {"gameKey", "chess"}, {"host", "alice"}});
  // A second start replaces the first and moves the host without counting as an end, so the
  // counter is 1 after the stop, not 2. The host name is kept as sent, "Bob", but is matched with
  // the user "bob" without regard to case.
  activity(QJsonObject{{"action", "start"}, {"type", "game"}, {"gameKey", "chess"}, {"host", "Bob"}});
  ASSERT_TRUE(voice->gameActivity().has_value());
  EXPECT_EQ(voice->gameActivity()->host, QStringLiteral("Bob"));
  EXPECT_TRUE(voice->amGameHost());
  activity(QJsonObject{{"action", "stop"}});
  EXPECT_EQ(voice->gameEndedCount(), 1);
  EXPECT_FALSE(voice->gameActivity().has_value());
}

TEST_F(VoiceActivity, TheHostPushesTheStateEverySecondAndOnEachControl) {
  service.on("POST", "/voice/activity/state", FakeReply::json(QJsonObject{}));
  joinVc1();
  activity(QJsonObject{{"action", "start"}, {"url", "https://v"}, {"host", "bob"}});
  ASSERT_TRUE(voice->amActivityHost());
  // A negative target is clamped to 0. The seek and the play call that follows each push the state
  // once, which makes the count of 2 below; one second of clock time adds the third.
  tavrune::testing::await(voice->seekActivity(-3));
  EXPECT_EQ(voice->watchPosition(), 0);
  tavrune::testing::await(voice->setActivityPlaying(true));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/voice/activity/state") == 2; }));
  EXPECT_EQ(service.last("POST", "/voice/activity/state")->jsonObject(),
            (QJsonObject{{"channel", "vc1"}, {"playing", true}, {"position", 0}}));
  clock->advance(1000);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/voice/activity/state") == 3; }));

  // A viewer's controls do nothing.
  activity(QJsonObject{{"action", "start"}, {"url", "https://w"}, {"host", "alice"}});
  tavrune::testing::await(voice->seekActivity(30));
  EXPECT_EQ(voice->watchPosition(), 0);
}

TEST_F(VoiceActivity, StartingAndStoppingReportTheServicesAnswer) {
  // The start calls return nullopt on success and otherwise a text to show. Without a joined room
  // there is no channel to send, so the general error comes back.
  EXPECT_EQ(tavrune::testing::await(voice->startGame(QStringLiteral("chess"))), t("error_short"));
  joinVc1();
  service.on("POST", "/voice/activity/start", FakeReply::json(QJsonObject{{"error", "activity_busy"}}, 409));
  EXPECT_EQ(tavrune::testing::await(voice->startGame(QStringLiteral("chess"))), QStringLiteral("activity_busy"));
  EXPECT_EQ(service.last("POST", "/voice/activity/start")->jsonObject(),
            (QJsonObject{{"channel", "vc1"}, {"type", "game"}, {"gameKey", "chess"}}));
  // The service's own "error" text is passed on when there is one, as with the 409 above. An empty
  // body gives nothing to show, so the general text takes its place.
  service.on("POST", "/voice/activity/start", FakeReply::json(QJsonObject{}, 500));
  EXPECT_EQ(tavrune::testing::await(voice->startActivity(QStringLiteral("https://v"))), t("error_short"));
  service.on("POST", "/voice/activity/start", FakeReply::json(QJsonObject{}));
  EXPECT_EQ(tavrune::testing::await(voice->startActivity(QStringLiteral("https://v"))), std::nullopt);

  service.on("POST", "/voice/activity/stop", FakeReply::json(QJsonObject{}));
  EXPECT_TRUE(tavrune::testing::await(voice->stopActivity()));
  service.on("POST", "/voice/activity/stop", FakeReply::error("no", 403));
  EXPECT_FALSE(tavrune::testing::await(voice->stopGame()));
}

TEST_F(VoiceActivity, DataMessagesGoToTheActivityStreamOrTheChat) {
  int notified = 0;
  voice->setChatNotifier([&](const QString& title, const QString& body) {
    ++notified;
    EXPECT_EQ(title, QStringLiteral("carol · Room vc1"));
    EXPECT_EQ(body, QStringLiteral("📎 Dosya"));
    return true;
  });
  tavrune::testing::await(joinChannel("vc1"));
  QSignalSpy data(voice.get(), &VoiceSession::activityData);

  // Of these three messages only the first is a JSON object. Bytes that do not parse and a JSON
  // array are dropped without a signal, so receivers can rely on getting a map. The sender is
  // added to it as "_from".
  room()->receiveData(R"({"ann":{"x":1}})", QStringLiteral("activity"), QStringLiteral("carol"));
  room()->receiveData("\xff\xfe", QStringLiteral("activity"), QStringLiteral("carol"));
  room()->receiveData("[1]", QStringLiteral("activity"), QStringLiteral("carol"));
  ASSERT_EQ(data.count(), 1);
  const QVariantMap got = data.front().front().toMap();
  EXPECT_EQ(got.value("_from").toString(), QStringLiteral("carol"));
  EXPECT_TRUE(got.contains("ann"));

  // Topics other than "activity", including an empty one, land in the chat. A message without a
  // sender is listed under "?", and the user's own message is listed as well, hence three lines
  // but a single notification.
  room()->receiveData(R"({"text":"hi"})", QStringLiteral("chat"), QString());
  room()->receiveData(R"({"attachment":"f.png"})", QString(), QStringLiteral("carol"));
  room()->receiveData(R"({"text":"me"})", QString(), QStringLiteral("bob"));
  ASSERT_EQ(voice->voiceChat().size(), 3);
  EXPECT_EQ(voice->voiceChat()[0].value("username"), QStringLiteral("?"));
  EXPECT_EQ(voice->voiceChat()[1].value("attachment"), QStringLiteral("f.png"));
  EXPECT_EQ(notified, 1);  // not for "?", not for oneself

  tavrune::testing::await(voice->publishActivityData(QVariantMap{{"wb", 1}}));
  ASSERT_EQ(room()->sentData().size(), 1);
  EXPECT_EQ(room()->sentData().front().topic, QStringLiteral("activity"));
  // The map is sent exactly as given. "_from" is added on the receiving side and is not part of
  // the payload.
  EXPECT_EQ(QJsonDocument::fromJson(room()->sentData().front().payload).object(), (QJsonObject{{"wb", 1}}));
}

TEST_F(VoiceActivity, TheChatKeepsFiveHundredLinesAndLateHistoryIsDropped) {
  service.on("GET", "/messages", FakeReply::held());
  joinVc1();
  // The history request must already be waiting before the live lines arrive; otherwise the test
  // would not show what a late answer does.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  // The loop is inclusive and sends one line more than the limit. Line "0" is pushed out, so the
  // oldest one kept is "1".
  for (int i = 0; i <= VoiceSession::kMaxChatLines; ++i) {
    room()->receiveData(QStringLiteral(R"({"text":"%1"})").arg(i).toUtf8(), QString(), QStringLiteral("carol"));
  }
  ASSERT_EQ(voice->voiceChat().size(), VoiceSession::kMaxChatLines);
  EXPECT_EQ(voice->voiceChat().front().value("text"), QStringLiteral("1"));
  service.releaseHeld(FakeReply::json(QJsonObject{{"messages", QJsonArray{QJsonObject{{"text", "old"}}}}}));
  // Lets the released answer be processed before the check. Without it the chat would look
  // untouched merely because the history had not been handled yet.
  drain();
  EXPECT_EQ(voice->voiceChat().front().value("text"), QStringLiteral("1"));
}

TEST_F(VoiceActivity, HistoryFillsAnEmptyChat) {
  service.on("GET", "/messages",
             FakeReply::json(QJsonObject{{"messages", QJsonArray{QJsonObject{{"username", "al"}, {"text", "yo"}}}}}));
  joinVc1();
  ASSERT_TRUE(spinUntil([&] { return voice->voiceChat().size() == 1; }));
  EXPECT_EQ(voice->voiceChat().front().value("username"), QStringLiteral("al"));
}

class VoiceMatch : public tavrune::testing::VoiceEnv {
 protected:
  // Puts the user in a match room with one player of each group. It acts on the current voice, so
  // a test that wants a fresh session must replace it first. The metadata is captured by value
  // because prepareRoom keeps the lambda after this function has returned.
  void joinMatchAs(const QString& group, const QString& ownMetadata = {}) {
    prepareRoom = [ownMetadata](LoopbackMediaRoom& r) { r.setLocalIdentity(QStringLiteral("bob"), ownMetadata); };
    tavrune::testing::await(voice->joinMatch(QStringLiteral("m1"), group, QStringLiteral("wss://m"),
                                             QStringLiteral("mt"), false, QStringLiteral("bob")));
    room()->addRemote(remote(QStringLiteral("red1"), R"({"group":"red"})", {audioTrack("r1")}));
    room()->addRemote(remote(QStringLiteral("blue1"), R"({"group":"blue"})", {audioTrack("b1")}));
  }
  void mode(const char* m) {
    voice->onGatewayEvent(gatewayEvent(QStringLiteral("VOICE_MODE"), QJsonObject{{"mode", m}}));
  }
};

TEST_F(VoiceMatch, TeamModeSilencesTheOtherGroup) {
  struct Case {
    const char* name;
    QString group;
    QString metadata;
    QSet<QString> muted;
  };
  // The group in the user's own room metadata outranks the one handed to joinMatch: handed "red"
  // but marked "blue", the user hears blue1 and red1 is muted. A group nobody else belongs to
  // mutes no one, whereas having no group at all mutes both players.
  const Case cases[] = {
      {"own group from the handover", QStringLiteral("red"), QString(), {QStringLiteral("blue1")}},
      {"metadata wins", QStringLiteral("red"), R"({"group":"blue"})", {QStringLiteral("red1")}},
      {"alone in the group", QStringLiteral("green"), QString(), {}},
      {"no group at all", QString(), QString(), {QStringLiteral("red1"), QStringLiteral("blue1")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    voice = makeVoice();
    joinMatchAs(c.group, c.metadata);
    mode("team");
    EXPECT_EQ(voice->matchMuted(), c.muted);
    for (const QString& id : {QStringLiteral("red1"), QStringLiteral("blue1")}) {
      const QString sid = id == QStringLiteral("red1") ? QStringLiteral("r1") : QStringLiteral("b1");
      // A track whose volume was never set has no recorded value and plays at full, so it counts
      // as 1.0.
      EXPECT_EQ(room()->trackVolume(sid).value_or(1.0), c.muted.contains(id) ? 0.0 : 1.0) << id.toStdString();
    }
  }
}

// Two reasons silence red1 here, the other team and the local mute. Global mode lifts only the
// first, so the volume stays 0.0 although matchMuted() is empty. An unknown mode such as "chaos"
// is ignored and leaves Global in force.
TEST_F(VoiceMatch, GlobalModeRestoresEveryoneButTheLocallyMuted) {
  AppSettings::mutedUsers.insert(QStringLiteral("red1"));
  joinMatchAs(QStringLiteral("blue"));
  mode("team");
  mode("global");
  EXPECT_TRUE(voice->matchMuted().isEmpty());
  EXPECT_EQ(room()->trackVolume("r1"), 0.0);
  EXPECT_EQ(room()->trackVolume("b1"), 1.0);
  mode("chaos");
  EXPECT_EQ(voice->matchVoiceMode(), MatchVoiceMode::Global);
}

// No mode event follows the arrival, so the mute must be worked out when the participant is added,
// not only when the mode changes.
TEST_F(VoiceMatch, ALatePlayerOfTheOtherTeamIsSilencedAtOnce) {
  joinMatchAs(QStringLiteral("red"));
  mode("team");
  room()->addRemote(remote(QStringLiteral("blue2"), R"({"group":"blue"})", {audioTrack("b2")}));
  EXPECT_TRUE(voice->matchMuted().contains(QStringLiteral("blue2")));
  EXPECT_EQ(room()->trackVolume("b2"), 0.0);
}

TEST_F(VoiceMatch, VotesAndModesCountOnlyInAMatchRoom) {
  voice->onGatewayEvent(gatewayEvent(QStringLiteral("VOICE_VOTE"), QJsonObject{{"counts", QJsonObject{{"global", 2}}}}));
  mode("team");
  EXPECT_TRUE(voice->voteCounts().isEmpty());
  EXPECT_EQ(voice->matchVoiceMode(), std::nullopt);

  joinMatchAs(QStringLiteral("red"));
  // Counts are cut to whole numbers, 2.9 becoming 2, and a mode missing from the event is filled
  // in as 0. The fallback of -1 in the lookup tells a stored 0 from a missing entry.
  voice->onGatewayEvent(gatewayEvent(QStringLiteral("VOICE_VOTE"),
                                     QJsonObject{{"counts", QJsonObject{{"global", 2.9}}}, {"deadline", 1234}}));
  EXPECT_EQ(voice->voteCounts().value("global"), 2);
  EXPECT_EQ(voice->voteCounts().value("team", -1), 0);
  EXPECT_EQ(voice->voteDeadline(), 1234);
  voice->markMyVote(MatchVoiceMode::Team);
  EXPECT_EQ(voice->myVote(), QStringLiteral("team"));
  // RED1 is matched with red1, who shares the user's group, without regard to case, and is
  // returned in the caller's spelling.
  EXPECT_EQ(voice->suggestedPartner({QStringLiteral("BLUE1"), QStringLiteral("RED1")}), QStringLiteral("RED1"));

  // JSON numbers are doubles, and converting one that does not fit an integer type is undefined in
  // C++. The values must therefore be clamped first: 1e20 to the largest int, -5 to 0 and 1e30 to
  // the largest qint64.
  voice->onGatewayEvent(gatewayEvent(QStringLiteral("VOICE_VOTE"),
                                     QJsonObject{{"counts", QJsonObject{{"global", 1e20}, {"team", -5}}}, {"deadline", 1e30}}));
  EXPECT_EQ(voice->voteCounts().value("global"), std::numeric_limits<int>::max());
  EXPECT_EQ(voice->voteCounts().value("team", -1), 0);
  EXPECT_EQ(voice->voteDeadline(), std::numeric_limits<qint64>::max());

  // Joining an ordinary channel ends the match, and the votes must not show up there.
  joinVc1();
  EXPECT_TRUE(voice->voteCounts().isEmpty());
  EXPECT_EQ(voice->myVote(), std::nullopt);
}

}  // namespace

// The in-process room knows its holder from the stand-in's "<user>:<room>"
// token, so the user's own member row carries their name.
TEST(LoopbackRoomIdentity, AnUnnamedRoomTakesTheNameFromTheStandInsToken) {
  struct Case {
    QString preset;
    QString token;
    QString identity;
  };
  // A name set beforehand wins over the token. Without one, the part before the colon is used, so
  // "demo:c-lounge" gives "demo"; a token with no colon gives an empty identity, yet the local
  // participant still exists.
  for (const Case& c : {Case{"", "demo:c-lounge", "demo"}, Case{"bob", "demo:c-lounge", "bob"}, Case{"", "opaque", ""}}) {
    LoopbackMediaRoom room(RoomOptions{});
    if (!c.preset.isEmpty()) room.setLocalIdentity(c.preset);
    tavrune::testing::await(room.connectTo(QStringLiteral("loopback://media/c-lounge"), c.token));
    ASSERT_TRUE(room.localParticipant().has_value());
    EXPECT_EQ(room.localParticipant()->identity, c.identity) << c.token.toStdString();
  }
}
