// Going live from the app, the encoder broadcast, watching, chat, CDN and
// clips, against the stand-in on virtual time.
#include "broadcast_session_env.h"

#include <QSignalSpy>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class BroadcastSessionTest : public BroadcastSessionEnv {};

}  // namespace

// A result of nullopt means success, anything else is a text key for the user. The bare row shows
// the fallbacks: without a streamer in the reply it is the signed-in "Demo", without a broadcastId
// it is "demo", and without a title the typed one stays. The service's own error is passed on when
// it is a string; the number 5 or a body that is not JSON gives error_short. A 200 without a token
// counts as a failure too.
TEST_F(BroadcastSessionTest, StartRepliesBecomeResultsAndFields) {
  struct Case {
    const char* name;
    FakeReply reply;
    std::optional<QString> result;
    bool live;
    QString streamer, broadcastId, title;
  };
  const QList<Case> cases = {
      {"full", FakeReply::json(tokenReply("Ali", {{"broadcastId", "b-1"}, {"title", "Akşam"}})), std::nullopt, true,
       "Ali", "b-1", "Akşam"},
      {"bare", FakeReply::json(QJsonObject{{"url", "loopback://media/x"}, {"token", "t"}}), std::nullopt, true, "Demo",
       "demo", "typed"},
      {"refused with a text", FakeReply::json(QJsonObject{{"error", "no_access2"}}, 403), "no_access2", false, "", "",
       ""},
      {"refused bare", FakeReply::raw("x", 500), "error_short", false, "", "", ""},
      {"error not a text", FakeReply::json(QJsonObject{{"error", 5}}, 400), "error_short", false, "", "", ""},
      {"no token", FakeReply::json(QJsonObject{{"streamer", "Demo"}, {"url", "loopback://media/x"}}), "error_short",
       false, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("POST", "/broadcast/start", c.reply);
    EXPECT_EQ(await(session->startBroadcast("g1", "typed")), c.result);
    EXPECT_EQ(session->room() != nullptr, c.live);
    EXPECT_EQ(session->mode(), c.live ? BroadcastMode::Streamer : BroadcastMode::Idle);
    EXPECT_EQ(session->streamer(), c.streamer);
    EXPECT_EQ(session->broadcastId(), c.broadcastId);
    EXPECT_EQ(session->title(), c.title);
    // The heartbeat must run exactly while a broadcast is live; a refused start that left it
    // running would go on beating for nothing.
    EXPECT_EQ(session->heartbeatRunning(), c.live);
    if (!c.live) EXPECT_TRUE(session->status().isEmpty());
    // Brings the session back to Idle so the next row starts from the same state. It also runs
    // after the refused rows, where nothing is live.
    await(session->stopBroadcast());
  }
  // The whole body is compared, so a field added to the start request fails here as well as a
  // missing one.
  EXPECT_EQ(service.last("POST", "/broadcast/start")->jsonObject(), (QJsonObject{{"title", "typed"}, {"guildId", "g1"}}));
}

TEST_F(BroadcastSessionTest, TheRoomIsItsOwnWithoutAdaptiveStreamAndNothingPublishedAtFirst) {
  // The premium flag matters for the options below: the screen is expected at 60 frames, while a
  // plain broadcast captures it at 30 in the capture size test.
  service.on("POST", "/broadcast/start", FakeReply::json(tokenReply("Demo", {{"premium", true}})));
  ASSERT_EQ(await(session->startBroadcast("g1", "t")), std::nullopt);
  LoopbackMediaRoom* room = lastRoom();
  ASSERT_TRUE(room);
  EXPECT_FALSE(room->options().adaptiveStream);
  EXPECT_FALSE(room->options().dynacast);
  EXPECT_EQ(room->options().screen.fps, 60);
  EXPECT_EQ(room->options().audioMaxBitrate, 96'000);
  EXPECT_EQ(room->token(), "tok:Demo");
  // Being live publishes nothing by itself: the room may publish, yet there is no tile and the
  // microphone is off until the user turns something on.
  EXPECT_TRUE(session->selfTiles().isEmpty());
  EXPECT_FALSE(session->micOn());
  EXPECT_TRUE(room->options().publish);
}

// A viewer publishing its muted microphone was a feed the streamer and every
// other viewer received.
TEST_F(BroadcastSessionTest, AViewerJoinsToReceiveOnly) {
  serveWatch("Ali");
  ASSERT_EQ(await(session->watch("Ali")), std::nullopt);
  ASSERT_TRUE(lastRoom());
  EXPECT_FALSE(lastRoom()->options().publish);
  EXPECT_FALSE(lastRoom()->options().adaptiveStream);
  // The watch is left before going live, so the room read next is the one the start made and not
  // the viewer's.
  await(session->leaveWatch());
  goLive();
  EXPECT_TRUE(lastRoom()->options().publish) << "the streamer's own room publishes";
}

// A beat ends the broadcast when a successful reply says ok is false. The 500 row carries the same
// ok false and must not end it, so a passing server error does not take a streamer off the air; a
// reply without ok counts as fine. The reason duration_limit additionally raises the limit flag.
TEST_F(BroadcastSessionTest, HeartbeatRepliesTable) {
  struct Case {
    const char* name;
    FakeReply reply;
    bool stopped;
    bool limit;
  };
  const QList<Case> cases = {
      {"ok", FakeReply::json(QJsonObject{{"ok", true}}), false, false},
      {"no ok", FakeReply::json(QJsonObject{}), false, false},
      {"500", FakeReply::json(QJsonObject{{"ok", false}}, 500), false, false},
      {"ended", FakeReply::json(QJsonObject{{"ok", false}}), true, false},
      {"time limit", FakeReply::json(QJsonObject{{"ok", false}, {"reason", "duration_limit"}}), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    goLive();
    service.on("POST", "/broadcast/heartbeat", c.reply);
    // The request log grows over the rows, so the beat is counted from here and not from zero.
    const int beats = service.count("POST", "/broadcast/heartbeat");
    // The clock is virtual: 29'999 ms must give no beat and 1 ms more must give one, which pins
    // the interval at 30'000 ms without any real waiting.
    clock->advance(29'999);
    settlePosted();
    EXPECT_EQ(service.count("POST", "/broadcast/heartbeat"), beats) << "the first beat is 30 s after the start";
    clock->advance(1);
    ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/broadcast/heartbeat") == beats + 1; }));
    if (c.stopped) {
      ASSERT_TRUE(spinUntil([&] { return session->mode() == BroadcastMode::Idle; }));
    } else {
      // A reply that changes nothing leaves no state to wait for, so posted work is run before the
      // mode is checked.
      settlePosted();
    }
    EXPECT_EQ(session->mode() == BroadcastMode::Idle, c.stopped);
    // Reading the flag clears it, so the order of these two calls matters: the first gets the
    // row's value and the second must get false.
    EXPECT_EQ(session->consumeDurationLimit(), c.limit);
    EXPECT_FALSE(session->consumeDurationLimit()) << "read once";
    await(session->stopBroadcast());
  }
}

// The service ends an over-long broadcast with an end event and answers the
// heartbeat in flight with the same reason: the upsell came up twice.
TEST_F(BroadcastSessionTest, ALimitReportedTwiceIsReadOnce) {
  goLive();
  // Holding the reply keeps the beat in flight, so that the end event can overtake it.
  service.on("POST", "/broadcast/heartbeat", FakeReply::held());
  clock->advance(BroadcastSession::kHeartbeatMs);
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  pushEvent("BROADCAST_ENDED", QJsonObject{{"streamer", "demo"}, {"reason", "duration_limit"}});
  ASSERT_TRUE(spinUntil([&] { return session->mode() == BroadcastMode::Idle; }));
  // The flag is read before the held reply is let go. Otherwise a second raise would hide behind
  // the first and the check after the release would prove nothing.
  EXPECT_TRUE(session->consumeDurationLimit());
  service.releaseHeld(FakeReply::json(QJsonObject{{"ok", false}, {"reason", "duration_limit"}}));
  settlePosted();
  EXPECT_FALSE(session->consumeDurationLimit()) << "the heartbeat reply raised the limit again";

  // A new broadcast after the end: a late reply of the old one stops nothing.
  goLive();
  service.on("POST", "/broadcast/heartbeat", FakeReply::held());
  clock->advance(BroadcastSession::kHeartbeatMs);
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  // The beat of this broadcast is still unanswered when it stops and the next one starts. Both
  // have the streamer "Demo" and the id "demo", so the late reply cannot be told apart by name;
  // the session has to know which broadcast sent the beat.
  await(session->stopBroadcast());
  goLive();
  service.releaseHeld(FakeReply::json(QJsonObject{{"ok", false}, {"reason", "duration_limit"}}));
  settlePosted();
  EXPECT_EQ(session->mode(), BroadcastMode::Streamer);
  EXPECT_FALSE(session->consumeDurationLimit());
}

// The service ends the ingest an encoder switch replaces; the session took
// that for the end of the broadcast and sent a stop of its own.
TEST_F(BroadcastSessionTest, AnIngestSwitchOutlivesTheEndOfTheIngestItReplaces) {
  // The first ingest is started with a ready reply, so the held one below belongs to the switch
  // alone.
  serveObs();
  ASSERT_EQ(await(session->startObsBroadcast("g1", "t")), std::nullopt);
  const int before = stops();
  service.on("POST", "/broadcast/obs", FakeReply::held());
  // The outer optional tells whether the call has finished, the inner one is its result. A
  // finished success is thus a set outer value holding nullopt.
  std::optional<std::optional<QString>> switched;
  auto task = launch([&]() -> QCoro::Task<> { switched = co_await session->startObsBroadcast("g1", "t", "whip"); });
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  // Both events name the streamer's own broadcast and would end it at any other time. They arrive
  // while the switch request is unanswered, and there they have to be ignored.
  pushEvent("BROADCAST_STOP", QJsonObject{{"streamer", "demo"}});
  pushEvent("BROADCAST_ENDED", QJsonObject{{"streamer", "demo"}});
  service.releaseHeld(FakeReply::json(QJsonObject{{"streamer", "Demo"}, {"rtmpUrl", "https://ingest/whip/demo"},
                                                  {"streamKey", "bearer-2"}, {"inputType", "whip"}}));
  ASSERT_TRUE(spinUntil([&] { return switched.has_value(); }));
  EXPECT_EQ(*switched, std::nullopt);
  EXPECT_TRUE(session->obsActive());
  EXPECT_EQ(session->mode(), BroadcastMode::Streamer);
  EXPECT_EQ(session->inputType(), "whip");
  EXPECT_EQ(session->streamKey(), "bearer-2");
  // A wrong stop would be sent without anyone waiting for it, so it gets time to show up before
  // the count is compared.
  settlePosted();
  EXPECT_EQ(stops(), before) << "the switch ended the broadcast";

  // Once switched, the service's stop is the end again.
  pushEvent("BROADCAST_STOP", QJsonObject{{"streamer", "demo"}});
  // Ignoring the events must end with the switch. If the session stayed deaf to them, an ingest
  // stopped by the service would look live for good.
  EXPECT_TRUE(spinUntil([&] { return session->mode() == BroadcastMode::Idle; }));
}

// The quality choice was only stored; the room was never asked for a layer.
TEST_F(BroadcastSessionTest, TheQualityIsAskedOfEveryRemoteVideoAndOfLaterOnes) {
  // The test follows one room through three choices: High before the user picks anything, then
  // Low, then Medium. A video that is already there has to change with each choice, and one that
  // joins later has to get the choice in force.
  serveWatch("Ali");
  ASSERT_EQ(await(session->watch("Ali")), std::nullopt);
  LoopbackMediaRoom* room = lastRoom();
  ASSERT_TRUE(room);
  const auto video = [](const QString& sid, TrackSource source) {
    TrackPublication t;
    t.sid = sid;
    t.kind = TrackKind::Video;
    t.source = source;
    return t;
  };
  // Neither kind nor source is set here, so the publication is not marked as video. It shares a
  // participant with the camera to show that the choice goes by track and not by participant.
  TrackPublication mic;
  mic.sid = QStringLiteral("ali-mic");
  room->addRemote(ParticipantInfo{"Ali", {}, false, {video("ali-cam", TrackSource::Camera), mic}});
  settlePosted();
  EXPECT_EQ(room->videoQuality("ali-cam"), VideoQuality::High) << "a new video gets the wanted layer";
  await(session->setQuality(VideoQuality::Low));
  EXPECT_EQ(session->quality(), VideoQuality::Low);
  EXPECT_EQ(room->videoQuality("ali-cam"), VideoQuality::Low);
  EXPECT_EQ(room->videoQuality("ali-mic"), std::nullopt) << "nothing is asked for audio";
  room->addRemote(ParticipantInfo{"Ali-screen", {}, false, {video("ali-screen", TrackSource::ScreenShare)}});
  // The screen joins after Low was chosen and nobody calls setQuality again, so the session itself
  // has to ask for the layer when the video appears.
  EXPECT_TRUE(spinUntil([&] { return room->videoQuality("ali-screen") == VideoQuality::Low; }));
  await(session->setQuality(VideoQuality::Medium));
  EXPECT_EQ(room->videoQuality("ali-cam"), VideoQuality::Medium);
  EXPECT_EQ(room->videoQuality("ali-screen"), VideoQuality::Medium);
}

// Switching between the room and the CDN stream of one broadcast emptied its chat.
TEST_F(BroadcastSessionTest, TheChatGoesOnAcrossTheRoomAndTheCdn) {
  // The reply needs an hlsUrl, because without an address setCdnWatch(true) leaves the viewer in
  // the room and no switch would take place.
  serveWatch("Ali", {{"hlsUrl", "http://cdn/ali.m3u8"}});
  // On the CDN the watch is kept by its own heartbeat; a reply with ok false would end it in the
  // middle of the test.
  service.on("POST", "/broadcast/watch/heartbeat", FakeReply::json(QJsonObject{{"ok", true}}));
  ASSERT_EQ(await(session->watch("Ali")), std::nullopt);
  pushEvent("BROADCAST_CHAT", QJsonObject{{"streamer", "Ali"}, {"username", "Veli"}, {"text", "selam"}});
  ASSERT_TRUE(spinUntil([&] { return session->chat().size() == 1; }));
  await(session->setCdnWatch(true));
  EXPECT_EQ(session->chat().size(), 1);
  await(session->setCdnWatch(false));
  // The room was given up for the CDN stream, so switching back has to join one again, and the
  // line received before both switches must still be there.
  ASSERT_TRUE(session->room());
  EXPECT_EQ(session->chat(), (QList<StreamChatMsg>{StreamChatMsg{"Veli", "selam"}}));
  // Another broadcast starts a chat of its own.
  await(session->leaveWatch());
  serveWatch("Veli");
  ASSERT_EQ(await(session->watch("Veli")), std::nullopt);
  EXPECT_TRUE(session->chat().isEmpty());
}

TEST_F(BroadcastSessionTest, ChangesInOneTurnAreOneNotification) {
  goLive();
  // The notifications of the start itself are let out before the spy is attached, or they would be
  // counted too.
  settlePosted();
  QSignalSpy spy(session.get(), &BroadcastSession::changed);
  // The calls are not awaited on purpose: all five fall into one turn of the event loop and must
  // be merged into a single signal. Awaiting each could let the loop run between them.
  for (int i = 0; i < 5; ++i) session->setQuality(VideoQuality::Low);
  settlePosted();
  EXPECT_EQ(spy.count(), 1);
}

// The camera and the screen are sized by the premium mark the media server
// puts in the streamer's own metadata; only without any does the start
// reply's flag count.
TEST_F(BroadcastSessionTest, CaptureSizesFollowThePremiumMarkOfTheRoom) {
  // The rows put the two sources against each other. Metadata with premium true beats a reply
  // saying false and gives 1920, and premium false beats a reply saying true and gives 1280. The
  // text "not json" is unusable but not empty, so it still counts as metadata without the mark and
  // the reply's true is not used. Empty metadata alone lets the reply decide.
  struct Case {
    const char* name;
    bool replyPremium;
    QString metadata;
    int width;
  };
  const QList<Case> cases{
      {"the room says premium", false, R"({"name":"Demo","premium":true})", 1920},
      {"the room says no premium", true, R"({"name":"Demo","premium":false})", 1280},
      {"metadata that is no object", true, "not json", 1280},
      {"no metadata, a premium reply", true, "", 1920},
      {"no metadata, a plain reply", false, "", 1280},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("POST", "/broadcast/start",
               FakeReply::json(tokenReply("Demo", {{"broadcastId", "demo"}, {"premium", c.replyPremium}})));
    ASSERT_EQ(await(session->startBroadcast("g1", "t")), std::nullopt);
    ASSERT_NE(lastRoom(), nullptr);
    // The metadata has to be in place before the camera and the screen are turned on, since the
    // options they are opened with are what the row checks.
    lastRoom()->setLocalIdentity("Demo", c.metadata);
    await(session->toggleCam());
    ASSERT_TRUE(lastRoom()->cameraOptions());
    EXPECT_EQ(lastRoom()->cameraOptions()->width, c.width);
    // Width, bitrate and frame rate go together: 1920 comes with 3'000'000 and a 60 frame screen,
    // 1280 with 1'700'000 and 30 frames.
    EXPECT_EQ(lastRoom()->cameraOptions()->maxBitrate, c.width == 1920 ? 3'000'000 : 1'700'000);
    await(session->setScreenShare(true));
    ASSERT_TRUE(lastRoom()->screenOptions());
    EXPECT_EQ(lastRoom()->screenOptions()->capture.width, c.width);
    EXPECT_EQ(lastRoom()->screenOptions()->capture.fps, c.width == 1920 ? 60 : 30);
    await(session->stopBroadcast());
  }
}

// Pressed while the room is still being joined, the screen and camera
// buttons used to flip on with nothing published; the microphone keeps the
// choice and publishes it once the room is there.
TEST_F(BroadcastSessionTest, WithoutARoomOnlyTheMicrophoneChoiceIsKept) {
  // Holding the start reply keeps the session in between: the mode is Streamer already, but there
  // is no room to publish into.
  service.on("POST", "/broadcast/start", FakeReply::held());
  std::optional<std::optional<QString>> started;
  auto task = launch([&]() -> QCoro::Task<> { started = co_await session->startBroadcast("g1", "t"); });
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  ASSERT_EQ(session->mode(), BroadcastMode::Streamer);
  // All three are pressed in that gap. The microphone is a wish that can be carried out later, so
  // it is remembered; the screen and the camera have to stay off, also when the room arrives.
  await(session->toggleMic());
  await(session->setScreenShare(true, QStringLiteral("screen-1")));
  await(session->toggleCam());
  EXPECT_TRUE(session->micOn());
  EXPECT_FALSE(session->screenOn());
  EXPECT_FALSE(session->camOn());
  service.releaseHeld(FakeReply::json(tokenReply("Demo")));
  ASSERT_TRUE(spinUntil([&] { return started.has_value(); }));
  ASSERT_TRUE(lastRoom());
  // The microphone may be published a little after the start reports success, so the check waits
  // for it.
  EXPECT_TRUE(spinUntil([&] { return lastRoom()->microphoneEnabled(); })) << "the chosen microphone is published";
  EXPECT_TRUE(session->micOn());

  // With a room present the flag and the room's microphone must move together, in both directions.
  await(session->toggleMic());
  EXPECT_FALSE(session->micOn());
  EXPECT_FALSE(lastRoom()->microphoneEnabled());
  await(session->toggleMic());
  EXPECT_TRUE(session->micOn());
  EXPECT_TRUE(lastRoom()->microphoneEnabled());
  await(session->toggleCam());
  await(session->setScreenShare(true, QStringLiteral("screen-1")));
  // The camera and the screen give one tile each, so there are two here, and turning the camera
  // off leaves the screen's.
  EXPECT_EQ(session->selfTiles().size(), 2);
  EXPECT_EQ(lastRoom()->screenOptions()->capture.deviceId, QStringLiteral("screen-1"));
  await(session->toggleCam());
  EXPECT_EQ(session->selfTiles().size(), 1);
}

// Every path that drops the own in-app broadcast's room tells the service,
// which would otherwise keep a live broadcast with no media or heartbeat.
TEST_F(BroadcastSessionTest, DroppingTheOwnLiveRoomAlwaysSendsAStop) {
  struct Path {
    const char* name;
    std::function<void()> run;
  };
  // The rows are the ways out of an in-app broadcast other than stopBroadcast itself. Watching
  // oneself belongs here because the user's own room is dropped for a viewer's, unlike an encoder
  // broadcast, which goes on while its owner watches it.
  const QList<Path> paths = {
      {"watch someone", [this] {
         serveWatch("Ali");
         EXPECT_EQ(await(session->watch("Ali")), std::nullopt);
       }},
      {"watch oneself", [this] {
         serveWatch("Demo");
         await(session->watch("demo"));
       }},
      {"go live from an encoder", [this] {
         serveObs();
         EXPECT_EQ(await(session->startObsBroadcast("g1", "t")), std::nullopt);
       }},
      {"sign out", [this] { session->endForSignOut(); }},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    goLive();
    const int before = stops();
    p.run();
    EXPECT_TRUE(stopsReach(before + 1));
    // The rows leave different things behind, an encoder broadcast, a watch or nothing, so both
    // are ended before the next row goes live.
    await(session->stopObsBroadcast());
    await(session->leaveWatch());
  }

  // A room that fails after the service took the start.
  const int before = stops();
  serveStart();
  // The service accepts the start and then the room fails to connect. The service believes the
  // broadcast is live at that point, so the failed start has to send a stop as well as report
  // error_short.
  nextConnectError = QStringLiteral("media server down");
  EXPECT_EQ(await(session->startBroadcast("g1", "t")), QStringLiteral("error_short"));
  EXPECT_EQ(session->mode(), BroadcastMode::Idle);
  // The failure is returned to the caller, and errorText stays empty so that it is not reported a
  // second time.
  EXPECT_TRUE(session->errorText().isEmpty());
  EXPECT_TRUE(stopsReach(before + 1));
}

TEST_F(BroadcastSessionTest, SwitchingFromAnEncoderOrACdnWatchEndsItFirst) {
  serveObs();
  ASSERT_EQ(await(session->startObsBroadcast("g1", "t")), std::nullopt);
  // The log is cleared after the encoder start, so the first two requests are those of the switch.
  // The stop has to come before the start, as a stop sent after it could end the new broadcast.
  service.clearLog();
  goLive();
  ASSERT_GE(service.requests().size(), 2);
  EXPECT_EQ(service.requests()[0].path, "/broadcast/stop");
  EXPECT_EQ(service.requests()[1].path, "/broadcast/start");
  await(session->stopBroadcast());

  serveWatch("Ali", {{"hlsUrl", "http://cdn/ali.m3u8"}});
  service.on("POST", "/broadcast/watch/heartbeat", FakeReply::json(QJsonObject{{"ok", true}}));
  ASSERT_EQ(await(session->watch("Ali")), std::nullopt);
  await(session->setCdnWatch(true));
  ASSERT_TRUE(session->watchBeatRunning());
  goLive();
  // A viewer on the CDN has no room whose closing would show that he left, so the service is told
  // with a leave request. It is sent without waiting, hence the spin.
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/broadcast/watch/leave") == 1; }));
  EXPECT_EQ(service.last("POST", "/broadcast/watch/leave")->jsonObject().value("streamer").toString(), "Ali");
}

TEST_F(BroadcastSessionTest, EncoderBroadcastRepliesAndWatchingOneself) {
  service.on("POST", "/broadcast/obs", FakeReply::error("x", 403));
  EXPECT_EQ(await(session->startObsBroadcast("g1", "t")), QStringLiteral("no_access2"));
  EXPECT_EQ(session->mode(), BroadcastMode::Idle);
  service.on("POST", "/broadcast/obs", FakeReply::dropped());
  EXPECT_EQ(await(session->startObsBroadcast("g1", "t")), QStringLiteral("error_short"));

  serveObs();
  // The request asks for whip while the scripted reply says rtmp. The session has to show what the
  // service set up, because the address and the key it returned belong to that kind.
  ASSERT_EQ(await(session->startObsBroadcast("g1", "t", "whip")), std::nullopt);
  EXPECT_TRUE(session->obsActive());
  EXPECT_EQ(session->streamKey(), "sk-secret");
  EXPECT_EQ(service.last("POST", "/broadcast/obs")->jsonObject().value("inputType").toString(), "whip");
  EXPECT_EQ(session->inputType(), "rtmp") << "the reply's kind wins";
  // The media comes from the encoder, so the app holds no room of its own in this mode.
  EXPECT_FALSE(session->room());

  // Watching the own stream keeps the ingest; leaving returns to it.
  const int before = stops();
  serveWatch("Demo");
  ASSERT_EQ(await(session->watch("DEMO")), std::nullopt);
  EXPECT_EQ(session->mode(), BroadcastMode::Viewer);
  EXPECT_TRUE(session->obsActive());
  await(session->leaveWatch());
  EXPECT_EQ(session->mode(), BroadcastMode::Streamer);
  EXPECT_EQ(session->streamKey(), "sk-secret");
  // Time for a stray stop to arrive, since the check that follows is about one that must not be
  // sent.
  settlePosted();
  EXPECT_EQ(stops(), before);

  // Watching someone else ends it first.
  service.clearLog();
  serveWatch("Ali");
  ASSERT_EQ(await(session->watch("Ali")), std::nullopt);
  EXPECT_EQ(service.requests()[0].path, "/broadcast/stop");
  EXPECT_FALSE(session->obsActive());
}

// A failed watch returns a text key and leaves the session Idle with no status behind. The 404 and
// the 403 have texts of their own, while other errors and a cut connection share error_short. The
// last row succeeds as a request but has neither url nor token, so there is no room to join and it
// fails the same way.
TEST_F(BroadcastSessionTest, WatchRepliesTable) {
  struct Case {
    const char* name;
    FakeReply reply;
    std::optional<QString> result;
  };
  const QList<Case> cases = {
      {"not live", FakeReply::error("x", 404), "broadcast_not_live"},
      {"no access", FakeReply::error("x", 403), "no_access2"},
      {"other", FakeReply::error("x", 500), "error_short"},
      {"cut", FakeReply::dropped(), "error_short"},
      {"no room", FakeReply::json(QJsonObject{{"streamer", "Ali"}}), "error_short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("POST", "/broadcast/watch", c.reply);
    EXPECT_EQ(await(session->watch("Ali")), c.result);
    EXPECT_EQ(session->mode(), BroadcastMode::Idle);
    EXPECT_TRUE(session->statusKey().isEmpty());
  }
  // The count may arrive as a fraction and is cut, not rounded: 3.7 gives 3. The reply has no
  // broadcastId, so the id becomes the streamer's name in lower case, "ali".
  serveWatch("Ali", {{"title", "Akşam"}, {"viewers", 3.7}});
  ASSERT_EQ(await(session->watch("ali")), std::nullopt);
  EXPECT_EQ(session->viewers(), 3);
  EXPECT_EQ(session->broadcastId(), "ali");
  const int watches = service.count("POST", "/broadcast/watch");
  // Asking again for the stream being watched, in another case, succeeds without a request, so the
  // viewer does not rejoin the same room.
  EXPECT_EQ(await(session->watch("ALI")), std::nullopt);
  EXPECT_EQ(service.count("POST", "/broadcast/watch"), watches) << "already watching it in the room";
}

// A watch the user left (its page closed) before the service answered used
// to join the room anyway, with no page to show it.
TEST_F(BroadcastSessionTest, ASupersededWatchOrStartLeavesNothingBehind) {
  service.on("POST", "/broadcast/watch", FakeReply::held());
  std::optional<std::optional<QString>> watched;
  auto task = launch([&]() -> QCoro::Task<> { watched = co_await session->watch("Ali"); });
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  // The page is closed while the watch is unanswered. The mode drops to Idle at once, and the
  // reply released below is a good one, so the session has to notice for itself that nobody wants
  // it any more.
  session->closeWatchOf("ali");
  EXPECT_EQ(session->mode(), BroadcastMode::Idle);
  service.releaseHeld(FakeReply::json(tokenReply("Ali")));
  ASSERT_TRUE(spinUntil([&] { return watched.has_value(); }));
  EXPECT_EQ(*watched, std::nullopt) << "nothing to report for a cancelled watch";
  EXPECT_FALSE(session->room());
  // The list keeps an entry for rooms that are gone, so its being empty proves that none was made,
  // not merely that none is left.
  EXPECT_TRUE(rooms.isEmpty()) << "no room was made";
  EXPECT_EQ(session->mode(), BroadcastMode::Idle);

  // Two starts: the first one's room never stays.
  service.on("POST", "/broadcast/start", FakeReply::held());
  std::optional<std::optional<QString>> first;
  auto one = launch([&]() -> QCoro::Task<> { first = co_await session->startBroadcast("g1", "a"); });
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_TRUE(session->starting());
  // This scripts the reply for later requests; the first start stays held. The second one thus
  // finishes first and the first gets its reply when a room is already in use.
  serveStart();
  ASSERT_EQ(await(session->startBroadcast("g1", "b")), std::nullopt);
  LoopbackMediaRoom* second = lastRoom();
  service.releaseHeld(FakeReply::json(tokenReply("Demo")));
  ASSERT_TRUE(spinUntil([&] { return first.has_value(); }));
  // The late reply must neither replace the second start's room nor leave starting set.
  EXPECT_EQ(session->room(), second);
  EXPECT_EQ(rooms.size(), 1) << "the superseded start made no room";
  EXPECT_FALSE(session->starting());
}

TEST_F(BroadcastSessionTest, CdnWatchHeartbeatAndItsEnd) {
  serveWatch("Ali");
  ASSERT_EQ(await(session->watch("Ali")), std::nullopt);
  // Without an address the request to switch is ignored and the viewer keeps the room, rather than
  // losing it for a stream that cannot be played.
  await(session->setCdnWatch(true));
  EXPECT_FALSE(session->cdnWatch()) << "no address yet";
  EXPECT_TRUE(session->room());

  pushEvent("BROADCAST_UPDATE", QJsonObject{{"streamer", "ali"}, {"hlsUrl", "http://cdn/a.m3u8"}});
  EXPECT_EQ(session->hlsUrl(), "http://cdn/a.m3u8");
  pushEvent("BROADCAST_UPDATE", QJsonObject{{"streamer", "ali"}, {"hlsUrl", ""}});
  EXPECT_EQ(session->hlsUrl(), "http://cdn/a.m3u8") << "an empty address keeps the old one";

  service.on("POST", "/broadcast/watch/heartbeat", FakeReply::json(QJsonObject{{"ok", true}}));
  await(session->setCdnWatch(true));
  EXPECT_FALSE(session->room());
  // The first beat goes out on the switch itself, without moving the clock; the next follows
  // 20'000 ms later.
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/broadcast/watch/heartbeat") == 1; }));
  clock->advance(20'000);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/broadcast/watch/heartbeat") == 2; }));

  // ok false is the service's word that the watch is over. The session marks it ended but leaves
  // it to the user to go, and the leave that follows sends no request, since the service knows
  // already.
  service.on("POST", "/broadcast/watch/heartbeat", FakeReply::json(QJsonObject{{"ok", false}}));
  clock->advance(20'000);
  ASSERT_TRUE(spinUntil([&] { return session->ended(); }));
  await(session->leaveWatch());
  settlePosted();
  EXPECT_EQ(service.count("POST", "/broadcast/watch/leave"), 0) << "the service ended it";
  EXPECT_EQ(session->mode(), BroadcastMode::Idle);
}

TEST_F(BroadcastSessionTest, ChatEventsAreCappedAndFiltered) {
  serveWatch("Ali");
  ASSERT_EQ(await(session->watch("Ali")), std::nullopt);
  // Three events leave one line. The first is for another streamer, the second has no text, and
  // the third is kept: "ALI" matches the watched "Ali", and the missing username becomes "?".
  pushEvent("BROADCAST_CHAT", QJsonObject{{"streamer", "other"}, {"username", "x"}, {"text", "not ours"}});
  pushEvent("BROADCAST_CHAT", QJsonObject{{"streamer", "ALI"}, {"username", "x"}, {"text", ""}});
  pushEvent("BROADCAST_CHAT", QJsonObject{{"streamer", "ALI"}, {"text", "anon"}});
  ASSERT_EQ(session->chat().size(), 1);
  EXPECT_EQ(session->chat()[0], (StreamChatMsg{"?", "anon"}));
  // Any viewer sends lines: one of 100 KB, or an emoji astride the limit,
  // is kept at the service's length and whole.
  const QString huge(100'000, QLatin1Char('w'));
  // A QString counts UTF-16 units and the emoji takes two. With the limit less one filled by
  // letters, the first half would be the last unit kept and the second half the first one cut. The
  // line has to end before the emoji, one unit short of the limit.
  const QString astride = QString(BroadcastSession::kMaxChatLineChars - 1, QLatin1Char('a')) + QStringLiteral("😀tail");
  pushEvent("BROADCAST_CHAT", QJsonObject{{"streamer", "ali"}, {"username", huge}, {"text", huge}});
  pushEvent("BROADCAST_CHAT", QJsonObject{{"streamer", "ali"}, {"username", "x"}, {"text", astride}});
  ASSERT_EQ(session->chat().size(), 3);
  EXPECT_EQ(session->chat()[1].text, huge.left(BroadcastSession::kMaxChatLineChars));
  EXPECT_EQ(session->chat()[1].username, huge.left(BroadcastSession::kMaxChatNameChars));
  EXPECT_EQ(session->chat()[2].text, astride.left(BroadcastSession::kMaxChatLineChars - 1))
      << "not half an emoji";
  // The events are sent without waiting for each, and the spin below waits for the last. The chat
  // holds 3 lines before them, so 503 arrive in total; with a cap of 500 the 3 oldest go and "0"
  // becomes the first.
  for (int i = 0; i < 500; ++i) {
    ASSERT_TRUE(fakeGateway.sendEvent("BROADCAST_CHAT", {}, {},
                                      QJsonObject{{"streamer", "ali"}, {"username", "u"}, {"text", QString::number(i)}}));
  }
  ASSERT_TRUE(spinUntil([&] { return !session->chat().isEmpty() && session->chat().last().text == "499"; }));
  EXPECT_EQ(session->chat().size(), 500);
  EXPECT_EQ(session->chat().first().text, "0") << "the oldest line went";

  service.on("POST", "/broadcast/chat", FakeReply::json(QJsonObject{}));
  await(session->sendChat("selam"));
  // The request names the streamer as the watch reply spelled it, not in the lower case used by
  // the events above.
  EXPECT_EQ(service.last("POST", "/broadcast/chat")->jsonObject(), (QJsonObject{{"streamer", "Ali"}, {"text", "selam"}}));
  EXPECT_EQ(session->chat().size(), 500) << "the own line comes back as an event";
}

TEST_F(BroadcastSessionTest, CdnAndClipRepliesTable) {
  // Without a broadcast both calls fail locally, and the zero count below confirms that neither
  // sent anything.
  EXPECT_EQ(await(session->enableCdn(false)), QStringLiteral("error_short")) << "not streaming";
  EXPECT_EQ(await(session->createClip()).errorKey, QStringLiteral("error_short"));
  EXPECT_EQ(service.count("POST", "/broadcast/cdn") + service.count("POST", "/broadcast/clip"), 0);
  goLive();
  struct Case {
    int status;
    QJsonObject body;
    std::optional<QString> cdn;
    std::optional<QString> clip;
  };
  // One body serves both requests, hlsUrl for the CDN and url for the clip. A 409 has a meaning
  // for the clip alone, cdn_off, and is a plain error for the CDN. A 200 with an empty body is a
  // failure for both, because the address they were asked for is missing.
  const QList<Case> cases = {
      {503, {}, "cdn_unavailable", "cdn_unavailable"},
      {403, {}, "premium_required", "premium_required"},
      {404, {}, "broadcast_not_live", "broadcast_not_live"},
      {409, {}, "error_short", "cdn_off"},
      {500, {}, "error_short", "error_short"},
      {200, {}, "error_short", "error_short"},
      {200, {{"hlsUrl", "h"}, {"url", "c"}, {"saving", true}}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    service.on("POST", "/broadcast/cdn", FakeReply::json(c.body, c.status));
    service.on("POST", "/broadcast/clip", FakeReply::json(c.body, c.status));
    EXPECT_EQ(await(session->enableCdn(true)), c.cdn);
    const BroadcastSession::ClipResult clip = await(session->createClip());
    EXPECT_EQ(clip.errorKey, c.clip);
    // A clip has either an address or an error key, so a caller can test one of them.
    EXPECT_EQ(clip.url.has_value(), !c.clip.has_value());
  }
  EXPECT_EQ(session->hlsUrl(), "h");
  EXPECT_TRUE(session->saving());
  // This reply has a new address but no saving field. The flag set by the last row must survive,
  // as a missing field says nothing about it.
  service.on("POST", "/broadcast/cdn", FakeReply::json(QJsonObject{{"hlsUrl", "h2"}}));
  EXPECT_EQ(await(session->enableCdn(false)), std::nullopt);
  EXPECT_TRUE(session->saving()) << "a reply without saving keeps it";
  EXPECT_EQ(service.last("POST", "/broadcast/clip")->jsonObject(), (QJsonObject{{"seconds", 30}}));
}

TEST_F(BroadcastSessionTest, TheServiceEndingABroadcast) {
  goLive();
  pushEvent("BROADCAST_ENDED", QJsonObject{{"streamer", "DEMO"}, {"reason", "duration_limit"}});
  ASSERT_TRUE(spinUntil([&] { return session->mode() == BroadcastMode::Idle; }));
  EXPECT_TRUE(session->consumeDurationLimit());

  goLive();
  pushEvent("BROADCAST_STOP", QJsonObject{{"streamer", "demo"}});
  ASSERT_TRUE(spinUntil([&] { return session->mode() == BroadcastMode::Idle; }));
  // The stop event carries no reason, so the broadcast ends like the one before but without
  // raising the limit.
  EXPECT_FALSE(session->consumeDurationLimit());

  serveWatch("Ali");
  ASSERT_EQ(await(session->watch("Ali")), std::nullopt);
  pushEvent("BROADCAST_STOP", QJsonObject{{"streamer", "ali"}});
  // A viewer is treated differently from the streamer: the watch is marked ended while the mode
  // stays Viewer, so the page can show the end until the user leaves.
  EXPECT_TRUE(session->ended());
  EXPECT_EQ(session->mode(), BroadcastMode::Viewer);

  // A room lost while watching ends the watch too.
  serveWatch("Veli");
  ASSERT_EQ(await(session->watch("Veli")), std::nullopt);
  ASSERT_TRUE(lastRoom());
  // No event comes from the service in this case; the lost connection alone has to end the watch.
  lastRoom()->dropConnection();
  EXPECT_TRUE(spinUntil([&] { return session->ended(); }));
}

// After an account switch the old broadcast went on publishing, and the
// encoder page showed the previous account's key.
TEST_F(BroadcastSessionTest, SignOutEndsWhatTheUserDoesAndForgetsTheKey) {
  serveObs();
  ASSERT_EQ(await(session->startObsBroadcast("g1", "t")), std::nullopt);
  // The call is not awaited, and the state below is expected to be cleared without waiting for the
  // service's answer to the stop.
  session->endForSignOut();
  EXPECT_TRUE(stopsReach(1));
  // The stop still has to carry the token of the account that is leaving, or the service could not
  // tell whose broadcast to end.
  EXPECT_EQ(service.last("POST", "/broadcast/stop")->header("authorization"), "Bearer tok");
  EXPECT_EQ(session->mode(), BroadcastMode::Idle);
  EXPECT_TRUE(session->streamKey().isEmpty());
  EXPECT_TRUE(session->rtmpUrl().isEmpty());
  EXPECT_FALSE(session->obsActive());

  goLive();
  session->endForSignOut();
  EXPECT_TRUE(stopsReach(2));
  EXPECT_FALSE(session->room());
  const int beats = service.count("POST", "/broadcast/heartbeat");
  // Two heartbeat intervals pass, so a timer left running would have fired by now.
  clock->advance(60'000);
  settlePosted();
  EXPECT_EQ(service.count("POST", "/broadcast/heartbeat"), beats) << "no beat after sign-out";

  serveWatch("Ali", {{"hlsUrl", "h"}});
  service.on("POST", "/broadcast/watch/heartbeat", FakeReply::json(QJsonObject{{"ok", true}}));
  ASSERT_EQ(await(session->watch("Ali")), std::nullopt);
  await(session->setCdnWatch(true));
  session->endForSignOut();
  // Signing out of a CDN watch sends a leave instead of a stop, since the user was watching and
  // not streaming.
  EXPECT_TRUE(spinUntil([&] { return service.count("POST", "/broadcast/watch/leave") == 1; }));
  EXPECT_EQ(session->mode(), BroadcastMode::Idle);
}
