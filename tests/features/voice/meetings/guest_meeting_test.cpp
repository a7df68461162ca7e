#include "core/app_kernel/memory_preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "core/time/clock.h"
#include "core/voice_session/loopback_media_room.h"
#include "features/voice/meetings/presentation/controllers/guest_meeting_controller.h"
#include "features/voice/meetings/meetings_test_env.h"

using namespace tavrune;
using namespace tavrune::testing;
using Stage = GuestMeetingController::Stage;

namespace {

// A visitor's side of a meeting that ada started on the stand-in, on a
// virtual clock, with its own client (no token) and in-process rooms.
class GuestMeetingTest : public MeetingsEnv {
 protected:
  GuestMeetingTest() {
    Clock::setInstance(&clock);
    await(Prefs::init(std::make_shared<MemoryPreferencesStore>()));
    code = startMeeting();
    nowSecs = clock.nowMs() / 1000;
  }
  ~GuestMeetingTest() override { Clock::setInstance(nullptr); }

  std::unique_ptr<GuestMeetingController> guest(const QString& forCode) {
    HttpClientOptions options;
    options.baseUrl = QUrl(service.baseUrl());
    std::shared_ptr<HttpClient> client(buildSessionlessClient(options));
    return std::make_unique<GuestMeetingController>(
        forCode, client, [this](const QString& url, const RoomOptions& o) -> std::unique_ptr<MediaRoomClient> {
          ++roomsMade;
          auto room = std::make_unique<LoopbackMediaRoom>(o);
          lastRoom = room.get();
          Q_UNUSED(url)
          return room;
        });
  }
  QString pollPath(const QString& id) const { return "/meetings/" + code + "/guest/" + id + "/poll"; }
  // Advances the clock and lets the loopback replies that follow come in.
  void tickFor(qint64 ms) {
    clock.advance(ms);
    settlePosted();
  }

  VirtualClock clock;
  QString code;
  int roomsMade = 0;
  QPointer<LoopbackMediaRoom> lastRoom;
};

}  // namespace

TEST_F(GuestMeetingTest, OnePollAtATimeAndAdmissionConnectsExactlyOnce) {
  auto g = guest(code);
  await(g->loadInfo());
  ASSERT_EQ(g->stage(), Stage::Form);
  await(g->join("Bo", true));
  ASSERT_EQ(g->stage(), Stage::Waiting);
  ASSERT_FALSE(g->guestId().isEmpty());
  EXPECT_EQ(service.count("GET", pollPath(g->guestId())), 0) << "the first poll goes 2 s after the reply";

  // A slow answer: later ticks send no second poll beside it.
  service.on("GET", pollPath(g->guestId()), FakeReply::held());
  tickFor(2000);
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  tickFor(2000);
  tickFor(2000);
  EXPECT_EQ(service.count("GET", pollPath(g->guestId())), 1) << "one poll in flight";

  // Admitted: the timer stops before the room connects, once.
  rooms().meeting(code)->guests[g->guestId()].admitted = true;
  service.releaseHeld(FakeReply::json(QJsonObject{{"status", "admitted"},
                                                  {"url", "loopback://media/meeting:" + code},
                                                  {"token", "guest-" + g->guestId() + ":meeting:" + code}}));
  ASSERT_TRUE(spinUntil([&] { return g->stage() == Stage::InCall; }));
  EXPECT_FALSE(g->polling());
  EXPECT_EQ(roomsMade, 1);
  tickFor(10'000);
  EXPECT_EQ(service.count("GET", pollPath(g->guestId())), 1);
  // A stray poll in the call changes nothing.
  service.on("GET", pollPath(g->guestId()), FakeReply::json(QJsonObject{{"status", "ended"}}));
  await(g->pollOnce());
  EXPECT_EQ(g->stage(), Stage::InCall);
  EXPECT_EQ(roomsMade, 1);
  EXPECT_TRUE(g->micOn());
  EXPECT_TRUE(g->camOn());

  for (const RecordedRequest& r : service.requests()) {
    if (r.path.contains("/guest") || r.path == "/meetings/" + code) {
      EXPECT_FALSE(r.hasHeader("authorization")) << r.path.toStdString();
    }
  }
  // The room dropping (kicked, ended) ends the call view.
  ASSERT_TRUE(lastRoom);
  lastRoom->dropConnection();
  ASSERT_TRUE(spinUntil([&] { return g->stage() == Stage::Ended; }));
}

TEST_F(GuestMeetingTest, StagesOfTheForm) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    QString guestName;
    bool consent;
    Stage stage;
    QString error;
  };
  const QList<Case> cases = {
      {"no consent: nothing is sent", [] {}, "Bo", false, Stage::Form, "meet_consent_required"},
      {"a locked meeting is full", [this] { rooms().meeting(code)->locked = true; }, "Bo", true, Stage::Form,
       "meet_full"},
      {"the service's own refusal", [] {}, "  ", true, Stage::Form, "name required"},
      {"the meeting ended meanwhile", [this] { rooms().meeting(code)->ended = true; }, "Bo", true, Stage::NotFound,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rooms().meeting(code)->locked = false;
    rooms().meeting(code)->ended = false;
    auto g = guest(code);
    await(g->loadInfo());
    c.arrange();
    service.clearLog();
    await(g->join(c.guestName, c.consent));
    EXPECT_EQ(g->stage(), c.stage);
    EXPECT_EQ(g->errorText(), c.error);
    if (!c.consent) EXPECT_TRUE(service.requests().isEmpty());
  }
}

TEST_F(GuestMeetingTest, AScheduledMeetingIsAskedForAgainUntilItStarts) {
  rooms().meeting(code)->startsAt = nowSecs + 40;
  auto g = guest(code);
  await(g->loadInfo());
  EXPECT_EQ(g->stage(), Stage::Scheduled);
  ASSERT_TRUE(g->startsAt().has_value());
  const auto recheckArmed = [&] { return clock.hasTimerDueAt(clock.nowMs() + 15'000); };
  ASSERT_TRUE(recheckArmed());
  tickFor(15'000);
  // The re-check's reply arms the next one once it has come back.
  ASSERT_TRUE(spinUntil(recheckArmed)) << "no re-check after the second answer";
  EXPECT_EQ(service.count("GET", "/meetings/" + code), 2);
  EXPECT_EQ(g->stage(), Stage::Scheduled);
  nowSecs += 45;
  tickFor(15'000);
  ASSERT_TRUE(spinUntil([&] { return g->stage() == Stage::Form; }));
  EXPECT_EQ(service.count("GET", "/meetings/" + code), 3);
  tickFor(60'000);
  EXPECT_EQ(service.count("GET", "/meetings/" + code), 3) << "a started meeting is not asked for again";
}

TEST_F(GuestMeetingTest, CodesFromOutsideAndTheSavedGuestId) {
  // A code that is not one the service hands out asks for nothing.
  for (const char* bad : {"../mine", "abc?x=1", "a/b", "a#b", ""}) {
    service.clearLog();
    auto g = guest(bad);
    await(g->loadInfo());
    EXPECT_EQ(g->stage(), Stage::NotFound) << bad;
    EXPECT_TRUE(service.requests().isEmpty()) << bad;
  }
  EXPECT_EQ(GuestMeetingController::guestKey("a/b.c"), "meetGuest_a%2Fb%2Ec");
  EXPECT_EQ(GuestMeetingController::guestKey("abc-defg"), "meetGuest_abc-defg");

  // A returning guest sends the id saved for that meeting; a first one none.
  auto first = guest(code);
  await(first->loadInfo());
  await(first->join("Bo", true));
  const std::optional<RecordedRequest> sent = service.last("POST", "/meetings/" + code + "/guest");
  ASSERT_TRUE(sent.has_value());
  EXPECT_FALSE(sent->jsonObject().contains("guestId"));
  const QString id = first->guestId();
  EXPECT_EQ(Prefs::getString(GuestMeetingController::guestKey(code)), id);
  auto again = guest(code);
  await(again->loadInfo());
  await(again->join("Bo", true));
  EXPECT_EQ(service.last("POST", "/meetings/" + code + "/guest")->jsonObject().value("guestId").toString(), id);
  EXPECT_EQ(again->guestId(), id);
}

TEST_F(GuestMeetingTest, TheCountdownShowsInTheLastFiveMinutesOnly) {
  const qint64 deadline = nowSecs + 20 * 60;
  auto g = guest(code);
  await(g->loadInfo());
  await(g->join("Bo", true));
  // The first poll tells the deadline; later ones stay unanswered.
  service.onSequence("GET", pollPath(g->guestId()),
                     {FakeReply::json(QJsonObject{{"status", "waiting"}, {"expiresAt", double(deadline)}}),
                      FakeReply::held()});
  tickFor(2000);
  ASSERT_TRUE(spinUntil([&] { return g->deadlineMs().has_value(); }));
  EXPECT_EQ(*g->deadlineMs(), deadline * 1000);
  EXPECT_FALSE(g->endingBanner().has_value());
  EXPECT_FALSE(g->countdownTicking()) << "a one-shot waits for the last five minutes";
  struct Case {
    qint64 advanceMs;
    QString clock;  // "" for none
    bool final;
  };
  const QList<Case> cases = {
      {(20 * 60 - 2 - 301) * 1000, "", false},  // 5:01 left
      {1000, "05:00", false},
      {30 * 1000, "04:30", false},
      {180 * 1000, "01:30", true},
      {89 * 1000, "00:01", true},
      {2000, "", false},
  };
  for (const Case& c : cases) {
    tickFor(c.advanceMs);
    const std::optional<MeetingEndingBanner> banner = g->endingBanner();
    SCOPED_TRACE(c.clock.toStdString());
    ASSERT_EQ(banner.has_value(), !c.clock.isEmpty());
    if (banner) {
      EXPECT_EQ(banner->clock, c.clock);
      EXPECT_EQ(banner->final, c.final);
      EXPECT_TRUE(g->countdownTicking());
    }
  }
  EXPECT_FALSE(g->countdownTicking()) << "the ticker stops once the deadline has passed";
}
