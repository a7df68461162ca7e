/*
 * Plays the visitor's side of a meeting: load its info, join with a name and consent, wait by
 * polling, and enter the room once admitted. Requests go to the test service over HTTP, while
 * timers run on a virtual clock and rooms are in-process, so a test decides when a poll is due and
 * what it is answered. The stage of GuestMeetingController is the thread through the tests; those
 * with a GuestMeetingPage also check that the widgets follow it. Most tests must call loadInfo
 * before join and advance the clock before expecting a poll.
 */
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/memory_preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "core/platform/credential_store_memory.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/time/clock.h"
#include "core/voice_session/loopback_media_room.h"
#include "features/voice/meetings/presentation/controllers/guest_meeting_controller.h"
#include "features/voice/meetings/presentation/guest_meeting_page/guest_meeting_page.h"
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_video_grid.h"
#include "features/voice/meetings/meetings_test_env.h"
#include "features/voice/voice/presentation/widgets/voice_control_button.h"
#include "support/user_click.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace tavrune;
using namespace tavrune::testing;
using tavrune::testing::clickAsUser;
using Stage = GuestMeetingController::Stage;

namespace {

// A visitor's side of a meeting that ada started on the stand-in, on a
// virtual clock, with its own client (no token) and in-process rooms.
class GuestMeetingTest : public MeetingsEnv {
 protected:
  // The process-wide clock, preferences and credential store are replaced before any controller is
  // built. nowSecs starts at the virtual time but does not follow it: tickFor fires timers without
  // moving nowSecs, and a test that wants the meeting's start time to pass changes nowSecs itself.
  GuestMeetingTest() {
    Clock::setInstance(&clock);
    await(Prefs::init(std::make_shared<MemoryPreferencesStore>()));
    SecureTokenStore::resetForTesting(credentials);
    code = startMeeting();
    nowSecs = clock.nowMs() / 1000;
  }
  // The global clock points at a member of this fixture, so it is taken back here, before the
  // members are destroyed.
  ~GuestMeetingTest() override {
    SecureTokenStore::resetForTesting(nullptr);
    Clock::setInstance(nullptr);
  }

  // A controller with an HTTP client of its own, so two guests in one test share nothing but the
  // stores and the service. The room factory captures the fixture, which therefore has to outlive
  // the controller.
  std::unique_ptr<GuestMeetingController> guest(const QString& forCode) {
    HttpClientOptions options;
    options.baseUrl = QUrl(service.baseUrl());
    std::shared_ptr<HttpClient> client(buildSessionlessClient(options));
    return std::make_unique<GuestMeetingController>(
        forCode, client, [this](const QString& url, const RoomOptions& o) -> std::unique_ptr<MediaRoomClient> {
          // Counts the rooms made, so a second connection would show as 2 even if the first room
          // were already gone.
          ++roomsMade;
          auto room = std::make_unique<LoopbackMediaRoom>(o);
          // Ownership passes to the caller on return. lastRoom merely watches the room and becomes
          // null when it is destroyed.
          lastRoom = room.get();
          Q_UNUSED(url)
          return room;
        });
  }
  // For code "abc-defg" and id "g1" this is /meetings/abc-defg/guest/g1/poll.
  QString pollPath(const QString& id) const { return "/meetings/" + code + "/guest/" + id + "/poll"; }
  // Advances the clock and lets the loopback replies that follow come in.
  void tickFor(qint64 ms) {
    clock.advance(ms);
    settlePosted();
  }

  VirtualClock clock;
  std::shared_ptr<MemoryCredentialStore> credentials = std::make_shared<MemoryCredentialStore>();
  QString code;
  int roomsMade = 0;
  QPointer<LoopbackMediaRoom> lastRoom;
};

}  // namespace

TEST_F(GuestMeetingTest, PollsGoEveryTwoSecondsAndAdmissionConnectsExactlyOnce) {
  auto g = guest(code);
  await(g->loadInfo());
  ASSERT_EQ(g->stage(), Stage::Form);
  await(g->join("Bo", true));
  ASSERT_EQ(g->stage(), Stage::Waiting);
  ASSERT_FALSE(g->guestId().isEmpty());
  EXPECT_EQ(service.count("GET", pollPath(g->guestId())), 0) << "the first poll goes 2 s after the reply";

  // Slow answers: each tick asks again without waiting for the one before.
  service.on("GET", pollPath(g->guestId()), FakeReply::held());
  // Each wait makes sure the requests have reached the service before going on. With three
  // intervals of 2 s and no answer given, exactly three polls are open at once.
  tickFor(2000);
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  tickFor(2000);
  tickFor(2000);
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 3; })) << "a slow answer held the next polls back";
  EXPECT_EQ(service.count("GET", pollPath(g->guestId())), 3);

  // All three answer "admitted": the timer stops and the room connects once;
  // the answers after the first change nothing.
  rooms().meeting(code)->guests[g->guestId()].admitted = true;
  service.releaseHeld(FakeReply::json(QJsonObject{{"status", "admitted"},
                                                  {"url", "loopback://media/meeting:" + code},
                                                  {"token", "guest-" + g->guestId() + ":meeting:" + code}}));
  ASSERT_TRUE(spinUntil([&] { return g->stage() == Stage::InCall; }));
  settlePosted();
  EXPECT_FALSE(g->polling());
  EXPECT_EQ(roomsMade, 1);
  // Ten seconds would hold five more polls, so a count still at 3 shows that the timer has
  // stopped.
  tickFor(10'000);
  EXPECT_EQ(service.count("GET", pollPath(g->guestId())), 3);
  // A stray poll in the call changes nothing.
  service.on("GET", pollPath(g->guestId()), FakeReply::json(QJsonObject{{"status", "ended"}}));
  // Asks directly, past the stopped timer. An "ended" answer would close a waiting guest's visit,
  // but in the call it must not touch the stage or make another room.
  await(g->pollOnce());
  EXPECT_EQ(g->stage(), Stage::InCall);
  EXPECT_EQ(roomsMade, 1);
  EXPECT_TRUE(g->micOn());
  EXPECT_TRUE(g->camOn());

  // The whole log is searched, so the rule covers the info request, the join and the polls alike:
  // a visitor's client sends no authorization header.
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
  // The expected error is either a message key, such as "meet_full", or the text the service
  // itself gave, such as "name required". The blank name passes the consent check and is turned
  // down by the service.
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
    // The meeting is shared by the cases, so what an earlier one changed is put back before the
    // info is loaded.
    rooms().meeting(code)->locked = false;
    rooms().meeting(code)->ended = false;
    auto g = guest(code);
    await(g->loadInfo());
    // Arranged after loadInfo on purpose: the guest already has the form when the meeting is
    // locked or ended, so it is the join that finds out.
    c.arrange();
    // Drops the info request from the log, so that an empty log below means that join sent
    // nothing.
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
  // The due time is worked out anew on each call, from the clock as it then stands. The same check
  // thus finds the first re-check, due at 15 s, and the next one, due at 30 s.
  const auto recheckArmed = [&] { return clock.hasTimerDueAt(clock.nowMs() + 15'000); };
  ASSERT_TRUE(recheckArmed());
  tickFor(15'000);
  // The re-check's reply arms the next one once it has come back.
  ASSERT_TRUE(spinUntil(recheckArmed)) << "no re-check after the second answer";
  EXPECT_EQ(service.count("GET", "/meetings/" + code), 2);
  EXPECT_EQ(g->stage(), Stage::Scheduled);
  // The start was set 40 s ahead of nowSecs, so adding 45 puts the service 5 s past it. The first
  // re-check ran with nowSecs unchanged and so still found the meeting scheduled.
  nowSecs += 45;
  tickFor(15'000);
  ASSERT_TRUE(spinUntil([&] { return g->stage() == Stage::Form; }));
  EXPECT_EQ(service.count("GET", "/meetings/" + code), 3);
  // Four re-check intervals pass, and the count must stay at 3.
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
  // Characters outside the plain set are percent-encoded: "/" becomes %2F and "." becomes %2E,
  // while the hyphen of an ordinary code stays as it is.
  EXPECT_EQ(GuestMeetingController::guestKey("a/b.c"), "meetGuest_a%2Fb%2Ec");
  EXPECT_EQ(GuestMeetingController::guestKey("abc-defg"), "meetGuest_abc-defg");

  // A returning guest sends the id saved for that meeting; a first one none.
  auto first = guest(code);
  await(first->loadInfo());
  await(first->join("Bo", true));
  const std::optional<RecordedRequest> sent = service.last("POST", "/meetings/" + code + "/guest");
  ASSERT_TRUE(sent.has_value());
  // The field is left out altogether for a first visit, not sent empty.
  EXPECT_FALSE(sent->jsonObject().contains("guestId"));
  const QString id = first->guestId();
  // The id admits the guest: it is kept with the credentials, not in the
  // plain preferences.
  const QString key = GuestMeetingController::guestKey(code);
  EXPECT_FALSE(Prefs::getString(key).has_value());
  EXPECT_EQ(await(SecureTokenStore::readSecret(key)), id);
  // The store keeps a secret under "sec." followed by its key; tests that want a guest to be new
  // remove that same entry.
  EXPECT_EQ(credentials->values().value("sec." + key), id);
  auto again = guest(code);
  await(again->loadInfo());
  await(again->join("Bo", true));
  EXPECT_EQ(service.last("POST", "/meetings/" + code + "/guest")->jsonObject().value("guestId").toString(), id);
  EXPECT_EQ(again->guestId(), id);

  // A copy an older version left in the preferences is sent once and moved.
  SecureTokenStore::writeSecret(key, QString());
  ASSERT_FALSE(await(SecureTokenStore::readSecret(key)).has_value());
  Prefs::setString(key, id);
  auto returning = guest(code);
  await(returning->loadInfo());
  await(returning->join("Bo", true));
  EXPECT_EQ(service.last("POST", "/meetings/" + code + "/guest")->jsonObject().value("guestId").toString(), id);
  EXPECT_FALSE(Prefs::getString(key).has_value());
  EXPECT_EQ(await(SecureTokenStore::readSecret(key)), id);
}

TEST_F(GuestMeetingTest, TheCountdownShowsInTheLastFiveMinutesOnly) {
  // Twenty minutes ahead, well outside the last five, so that the wait before the countdown can be
  // seen too.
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
  // The service speaks in seconds since the epoch and the controller keeps milliseconds.
  EXPECT_EQ(*g->deadlineMs(), deadline * 1000);
  EXPECT_FALSE(g->endingBanner().has_value());
  EXPECT_FALSE(g->countdownTicking()) << "a one-shot waits for the last five minutes";
  struct Case {
    qint64 advanceMs;
    QString clock;  // "" for none
    bool final;
  };
  // The steps add up. The first poll used 2 s of the 1200, and the first case advances 897 s,
  // which leaves 301: no banner yet. The next ones leave 300, 270, 90 and 1 s, shown as 05:00,
  // 04:30, 01:30 and 00:01. The last goes 1 s past the deadline and the banner is gone. The order
  // matters, since each case starts where the one before stopped.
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
    // An empty clock text in a case means that no banner is expected. This has to be an ASSERT in
    // spirit of the reads below, which use the banner's fields.
    ASSERT_EQ(banner.has_value(), !c.clock.isEmpty());
    if (banner) {
      EXPECT_EQ(banner->clock, c.clock);
      EXPECT_EQ(banner->final, c.final);
      EXPECT_TRUE(g->countdownTicking());
    }
  }
  EXPECT_FALSE(g->countdownTicking()) << "the ticker stops once the deadline has passed";
}

// The host starts and stops a screen and a camera: the guest's grid follows
// each change without the guest doing anything.
TEST_F(GuestMeetingTest, TheGuestsGridFollowsTheHostsScreenAndCamera) {
  // The host is a second room client on the same loopback address as the guest's room, which is
  // how its tracks reach the guest.
  LoopbackMediaRoom host;
  host.setLocalIdentity(QStringLiteral("ada"));
  await(host.connectTo("loopback://media/meeting:" + code, "ada:meeting:" + code));
  GuestMeetingPage page(guest(code));
  // The page was handed the controller, so this reference is good for as long as the page lives.
  GuestMeetingController& g = page.controller();
  settlePosted();
  await(g.join("Bo", true));
  rooms().meeting(code)->guests[g.guestId()].admitted = true;
  tickFor(GuestMeetingController::kPollMs);
  ASSERT_TRUE(spinUntil([&] { return g.stage() == Stage::InCall; }));
  // What the guest's grid shows of ada: "screen", "camera" or "none" each.
  const auto adaShows = [&page] {
    QStringList out;
    for (const MeetingStream& s : page.grid()->streams()) {
      if (s.participant.identity != QLatin1String("ada")) continue;
      out << (s.share ? QStringLiteral("screen") : s.track ? QStringLiteral("camera") : QStringLiteral("none"));
    }
    out.sort();
    return out.join(QLatin1Char(' '));
  };
  ASSERT_EQ(adaShows(), "none");
  struct Step {
    const char* name;
    std::function<QCoro::Task<>()> act;
    QString shows;
  };
  // Each action is a function, so its task is created when the loop reaches it and the changes
  // happen one after another. The screen goes off while the camera is still on, which shows that
  // one can end without taking the other along.
  const QList<Step> steps = {
      {"screen on", [&] { return host.setScreenShareEnabled(true, ScreenShareOptions{}); }, "screen"},
      {"camera on", [&] { return host.setCameraEnabled(true, VideoCaptureOptions{}); }, "camera screen"},
      {"screen off", [&] { return host.setScreenShareEnabled(false, ScreenShareOptions{}); }, "camera"},
      {"camera off", [&] { return host.setCameraEnabled(false, VideoCaptureOptions{}); }, "none"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    await(step.act());
    EXPECT_TRUE(spinUntil([&] { return adaShows() == step.shows; })) << adaShows().toStdString();
  }
  await(host.leave());
}

TEST_F(GuestMeetingTest, AnExpiryBeyondAnyClockLeavesTheDeadlineAsItWas) {
  auto g = guest(code);
  await(g->loadInfo());
  await(g->join("Bo", true));
  // A day ahead: an ordinary deadline for the two absurd ones to leave untouched.
  const qint64 sane = nowSecs + 24 * 3600;
  // 9.3e15 s fits 64 bits but not once made milliseconds; 1e300 fits nothing.
  service.onSequence("GET", pollPath(g->guestId()),
                     {FakeReply::json(QJsonObject{{"status", "waiting"}, {"expiresAt", double(sane)}}),
                      FakeReply::json(QJsonObject{{"status", "waiting"}, {"expiresAt", 9.3e15}}),
                      FakeReply::json(QJsonObject{{"status", "waiting"}, {"expiresAt", 1e300}})});
  // Each poll completes once its reply was read; the clock stands still, so
  // the timer sends none beside them.
  for (int i = 0; i < 3; ++i) await(g->pollOnce());
  ASSERT_EQ(service.count("GET", pollPath(g->guestId())), 3);
  ASSERT_TRUE(g->deadlineMs().has_value());
  EXPECT_EQ(*g->deadlineMs(), sane * 1000);
}

// A guest let in who leaves and comes back with the link goes straight back
// into the call, with the id saved for the meeting.
TEST_F(GuestMeetingTest, AnAdmittedGuestWhoComesBackGoesStraightIn) {
  auto first = guest(code);
  await(first->loadInfo());
  await(first->join("Bo", true));
  ASSERT_EQ(first->stage(), Stage::Waiting);
  rooms().meeting(code)->guests[first->guestId()].admitted = true;
  tickFor(2000);
  ASSERT_TRUE(spinUntil([&] { return first->stage() == Stage::InCall; }));
  const QString id = first->guestId();
  // Leaving is done by destroying the controller, and settling lets the events this posts be
  // handled before the guest returns.
  first.reset();
  settlePosted();

  auto again = guest(code);
  await(again->loadInfo());
  // Loading the info does not bring the guest back in by itself: the form is shown again, and the
  // join is what sends the saved id.
  ASSERT_EQ(again->stage(), Stage::Form);
  await(again->join("Bo", true));
  EXPECT_EQ(again->guestId(), id);
  // The clock is not advanced after the second join, so a timed poll cannot be what lets the guest
  // in.
  EXPECT_TRUE(spinUntil([&] { return again->stage() == Stage::InCall; })) << "stage " << int(again->stage());
}

// What the meeting's info says: a reply without "started" is a started
// meeting, and only an exact false is one that has not begun.
TEST_F(GuestMeetingTest, OnlyAnExactFalseIsAMeetingNotStarted) {
  struct Case {
    const char* name;
    QJsonObject info;
    Stage stage;
  };
  // A text such as "no" counts as started because only the JSON value false means otherwise. The
  // last case gives a start time as well, 600 s ahead.
  const QList<Case> cases = {
      {"no word of it", QJsonObject{{"title", "Retro"}}, Stage::Form},
      {"started", QJsonObject{{"title", "Retro"}, {"started", true}}, Stage::Form},
      {"a text, not false", QJsonObject{{"title", "Retro"}, {"started", "no"}}, Stage::Form},
      {"not yet", QJsonObject{{"title", "Retro"}, {"started", false}, {"startsAt", double(nowSecs + 600)}},
       Stage::Scheduled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the reply of the case before, so each new guest reads the info of its own case.
    service.on("GET", "/meetings/" + code, FakeReply::json(c.info));
    auto g = guest(code);
    await(g->loadInfo());
    EXPECT_EQ(g->stage(), c.stage);
    EXPECT_EQ(g->title(), QStringLiteral("Retro"));
  }
}

// A waiting guest's poll: "waiting" and what it does not know keep it
// asking; "denied" and "ended" are final and nothing more is asked. A guest
// let in by the join reply itself asks nothing.
TEST_F(GuestMeetingTest, APollAnswerIsFinalOnlyWhenItDeniesOrEnds) {
  struct Case {
    const char* name;
    QJsonObject answer;
    Stage stage;
    bool asksAgain;
  };
  const QList<Case> cases = {
      {"still waiting", QJsonObject{{"status", "waiting"}}, Stage::Waiting, true},
      {"no status", QJsonObject{}, Stage::Waiting, true},
      {"a status it does not know", QJsonObject{{"status", "paused"}}, Stage::Waiting, true},
      {"turned away", QJsonObject{{"status", "denied"}}, Stage::Denied, false},
      {"over", QJsonObject{{"status", "ended"}}, Stage::Ended, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = guest(code);
    await(g->loadInfo());
    // Without this the join would send the id saved by the case before. As a new guest it gets a
    // poll path of its own, and the counts below start from zero.
    await(credentials->remove("sec." + GuestMeetingController::guestKey(code)));
    await(g->join("Bo", true));
    ASSERT_EQ(g->stage(), Stage::Waiting);
    // Can be set only after the join, since the path contains the id the service has just given.
    // No poll is lost, as the clock has not moved yet.
    service.on("GET", pollPath(g->guestId()), FakeReply::json(c.answer));
    tickFor(GuestMeetingController::kPollMs);
    ASSERT_TRUE(spinUntil([&] { return service.count("GET", pollPath(g->guestId())) == 1; }));
    ASSERT_TRUE(spinUntil([&] { return g->stage() == c.stage; })) << "stage " << int(g->stage());
    settlePosted();
    EXPECT_EQ(g->polling(), c.asksAgain);
    // Time for three more polls. Either at least one of them must arrive, or none may, depending
    // on the case.
    tickFor(3 * GuestMeetingController::kPollMs);
    if (c.asksAgain) {
      EXPECT_TRUE(spinUntil([&] { return service.count("GET", pollPath(g->guestId())) > 1; }));
    } else {
      // A request on the guest's own client after any poll it sent.
      await(g->loadInfo());
      EXPECT_EQ(service.count("GET", pollPath(g->guestId())), 1);
    }
    EXPECT_EQ(g->stage(), c.stage);
    service.clearLog();
  }

  auto straightIn = guest(code);
  await(straightIn->loadInfo());
  // This join reply carries what an admitting poll would: the status, the address and the token.
  // With nothing left to ask for, polling must not start.
  service.on("POST", "/meetings/" + code + "/guest",
             FakeReply::json(QJsonObject{{"status", "admitted"},
                                         {"guestId", "g-straight"},
                                         {"url", "loopback://media/meeting:" + code},
                                         {"token", "guest-g-straight:meeting:" + code}}));
  await(straightIn->join("Bo", true));
  ASSERT_TRUE(spinUntil([&] { return straightIn->stage() == Stage::InCall; })) << "stage " << int(straightIn->stage());
  EXPECT_FALSE(straightIn->polling());
  tickFor(3 * GuestMeetingController::kPollMs);
  // One more request on the same client, so that a poll sent before it would be in the log by the
  // time the count is read.
  await(straightIn->loadInfo());
  EXPECT_EQ(service.count("GET", pollPath(QStringLiteral("g-straight"))), 0);
  EXPECT_TRUE(straightIn->micOn());
  EXPECT_TRUE(straightIn->camOn());
}

// A guest handed the chair gets the door on coming back with the link: it
// lists only who still waits, asks with the chair's header, and lets one in.
TEST_F(GuestMeetingTest, AGuestInTheChairLetsInWhoWaitsThroughTheDoor) {
  auto first = guest(code);
  await(first->loadInfo());
  await(first->join("Bo", true));
  const QString chairId = first->guestId();
  rooms().meeting(code)->guests[chairId].admitted = true;
  tickFor(GuestMeetingController::kPollMs);
  ASSERT_TRUE(spinUntil([&] { return first->stage() == Stage::InCall; }));
  EXPECT_FALSE(first->chair());
  // The chair is handed over from the host's side while the guest is in the call. The guest learns
  // of it from the reply to its next join, which is why the first controller is thrown away and a
  // page is opened with a new one.
  await(source()->handOverChair(code, chairId));
  first.reset();
  settlePosted();

  GuestMeetingPage page(guest(code));
  page.resize(820, 560);
  page.show();
  settlePosted();
  ASSERT_TRUE(spinUntil([&] { return page.controller().stage() == Stage::Form; }));
  await(page.controller().join("Bo", true));
  ASSERT_TRUE(spinUntil([&] { return page.controller().stage() == Stage::InCall; }));
  EXPECT_TRUE(page.controller().chair()) << "the join reply names the chair";
  auto* door = page.findChild<QWidget*>(QStringLiteral("guest_meeting_door"));
  ASSERT_NE(door, nullptr);
  ASSERT_TRUE(spinUntil([&] { return door->isVisible(); }));

  // Cem waits; the chair's own entry is admitted and not listed.
  await(credentials->remove("sec." + GuestMeetingController::guestKey(code)));
  auto cem = guest(code);
  await(cem->loadInfo());
  await(cem->join("Cem", true));
  ASSERT_EQ(cem->stage(), Stage::Waiting);
  // Clears the log, so the lobby request found below was sent after this point and not on entering
  // the call.
  service.clearLog();
  ASSERT_TRUE(clickAsUser(door));
  // The names in the door's list, taken from the first label of each row; an empty list means that
  // no rows are there.
  const auto rows = [&page] {
    QStringList names;
    for (QWidget* row : page.findChildren<QWidget*>(QStringLiteral("guest_door_row"))) {
      if (auto* name = row->findChild<QLabel*>()) names << name->text();
    }
    return names;
  };
  ASSERT_TRUE(spinUntil([&] { return rows() == QStringList{"Cem"}; })) << rows().join(',').toStdString();
  const std::optional<RecordedRequest> asked = service.last("GET", "/meetings/" + code + "/lobby");
  ASSERT_TRUE(asked.has_value());
  // The guest has no login to show, so the requests for the door carry the chair's guest id in
  // this header instead. The admit request below is checked for the same.
  EXPECT_EQ(asked->header(QStringLiteral("x-meeting-chair")), chairId);
  clock.advance(400);  // the sheet has slid up
  ASSERT_TRUE(clickAsUser(page.findChild<QWidget*>(QStringLiteral("guest_door_admit"))));
  // value() looks the guest up without adding an entry, which the square brackets would do for an
  // unknown id.
  ASSERT_TRUE(spinUntil([&] { return rooms().meeting(code)->guests.value(cem->guestId()).admitted; }));
  EXPECT_EQ(service.last("POST", "/meetings/" + code + "/admit")->jsonObject(),
            (QJsonObject{{"guestId", cem->guestId()}}));
  EXPECT_EQ(service.last("POST", "/meetings/" + code + "/admit")->header(QStringLiteral("x-meeting-chair")), chairId);
  bool saysNobody = false;
  // The note sticks once the text has been seen, so the wait ends when the rows are gone as well.
  ASSERT_TRUE(spinUntil([&] {
    for (QLabel* l : page.findChildren<QLabel*>()) {
      saysNobody = saysNobody || (l->isVisible() && l->text() == L10n::t("meet_no_waiting"));
    }
    return saysNobody && rows().isEmpty();
  })) << "the door, fetched again, has nobody waiting";
}

// What the guest's devices and the media room refuse: a refused microphone
// is shown off with "mic_denied", and a room that cannot be reached ends the
// call with "meet_ended".
TEST_F(GuestMeetingTest, ARefusedMicrophoneIsShownOffAndAnUnreachableRoomEndsTheCall) {
  struct Case {
    const char* name;
    std::function<void(LoopbackMediaRoom&)> refuse;
    Stage stage;
    bool micOn;
    QStringList notices;
  };
  // With the microphone refused the call goes on without it. With the room unreachable the devices
  // are not reached at all: the microphone still reads as wanted and no notice is given.
  const QList<Case> cases = {
      {"the microphone refused", [](LoopbackMediaRoom& r) { r.failMicrophone(true); }, Stage::InCall, false,
       {"mic_denied"}},
      {"the room unreachable", [](LoopbackMediaRoom& r) { r.failConnect(QStringLiteral("no route")); }, Stage::Ended,
       true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpClientOptions options;
    options.baseUrl = QUrl(service.baseUrl());
    std::shared_ptr<HttpClient> client(buildSessionlessClient(options));
    // Built here and not through guest(), because the refusal has to be set on the room before the
    // controller connects it.
    GuestMeetingController g(code, client, [&c](const QString&, const RoomOptions& o) -> std::unique_ptr<MediaRoomClient> {
      auto room = std::make_unique<LoopbackMediaRoom>(o);
      c.refuse(*room);
      return room;
    });
    QStringList notices;
    // Connected before the join, so that a notice given while the call opens is not missed.
    QObject::connect(&g, &GuestMeetingController::notice, [&notices](const QString& key) { notices << key; });
    await(g.loadInfo());
    service.on("POST", "/meetings/" + code + "/guest",
               FakeReply::json(QJsonObject{{"status", "admitted"},
                                           {"guestId", "g-in"},
                                           {"url", "loopback://media/meeting:" + code},
                                           {"token", "guest-g-in:meeting:" + code}}));
    await(g.join("Bo", true));
    ASSERT_TRUE(spinUntil([&] { return g.stage() == c.stage; })) << "stage " << int(g.stage());
    // The devices are turned on once the call shows.
    EXPECT_TRUE(spinUntil([&] { return g.micOn() == c.micOn && notices == c.notices; }));
    EXPECT_EQ(g.micOn(), c.micOn);
    EXPECT_TRUE(g.camOn()) << "a refused microphone leaves the camera as wanted";
    EXPECT_EQ(notices, c.notices);
  }
}

// The service out of reach: the meeting's info offers "retry", which asks
// again; a join that does not get through keeps the form with the reason.
TEST_F(GuestMeetingTest, AServiceOutOfReachOffersRetryAndKeepsTheForm) {
  // Set before the page is built, since the page asks for the info by itself.
  service.on("GET", "/meetings/" + code, FakeReply::dropped());
  GuestMeetingPage page(guest(code));
  page.resize(820, 560);
  page.show();
  auto* unreachable = page.findChild<QWidget*>(QStringLiteral("guest_meeting_unreachable"));
  ASSERT_NE(unreachable, nullptr);
  ASSERT_TRUE(spinUntil([&] { return unreachable->isVisible(); }));
  EXPECT_TRUE(page.controller().infoFailed());
  EXPECT_EQ(page.bodyName(), QStringLiteral("guest_meeting_unreachable"));
  // The network layer may itself try a dropped request once more.
  const int asked = service.count("GET", "/meetings/" + code);
  service.on("GET", "/meetings/" + code, FakeReply::json(QJsonObject{{"title", "Retro"}, {"started", true}}));
  ASSERT_TRUE(clickAsUser(page.findChild<QWidget*>(QStringLiteral("guest_meeting_retry"))));
  ASSERT_TRUE(spinUntil([&] { return page.bodyName() == QStringLiteral("guest_meeting_form"); })) << page.bodyName().toStdString();
  EXPECT_FALSE(page.controller().infoFailed());
  EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("page_title"))->text(), QStringLiteral("Retro"));
  EXPECT_EQ(service.count("GET", "/meetings/" + code), asked + 1);

  service.on("POST", "/meetings/" + code + "/guest", FakeReply::dropped());
  await(page.controller().join("Bo", true));
  EXPECT_EQ(page.controller().stage(), Stage::Form);
  // The controller holds the message key and the label shows its translation, so the two are
  // compared with different texts.
  EXPECT_EQ(page.controller().errorText(), QStringLiteral("svc_unreachable"));
  auto* error = page.findChild<QLabel*>(QStringLiteral("guest_meeting_error"));
  ASSERT_NE(error, nullptr);
  EXPECT_TRUE(spinUntil([&] { return error->isVisible() && error->text() == L10n::t("svc_unreachable"); }))
      << error->text().toStdString();
}

// The guest's own buttons: the microphone and the camera go off and on
// again, red while off; the screen is shared only once one is chosen, at
// 1920 x 1080, 15 frames a second, 2.5 Mbit/s and without its sound, and
// a second press stops it without asking again.
TEST_F(GuestMeetingTest, TheGuestsButtonsTurnTheirDevicesAndShareOnlyAChosenScreen) {
  GuestMeetingPage page(guest(code));
  page.resize(820, 560);
  page.show();
  ASSERT_TRUE(spinUntil([&] { return page.bodyName() == QStringLiteral("guest_meeting_form"); }));
  GuestMeetingController& g = page.controller();
  await(g.join("Bo", true));
  ASSERT_EQ(g.stage(), Stage::Waiting);
  rooms().meeting(code)->guests[g.guestId()].admitted = true;
  tickFor(2000);
  // lastRoom is tested before it is used, since no room exists until the guest is admitted. Being
  // in the call is not enough to go on: the devices are turned on afterwards, and a click before
  // that would race with it.
  ASSERT_TRUE(spinUntil([&] {
    return g.stage() == Stage::InCall && lastRoom && lastRoom->isConnected() && lastRoom->microphoneEnabled() &&
           g.camOn();
  }));
  settlePosted();
  auto* mic = page.findChild<VoiceControlButton*>(QStringLiteral("guest_meeting_mic"));
  auto* cam = page.findChild<VoiceControlButton*>(QStringLiteral("guest_meeting_cam"));
  auto* screen = page.findChild<VoiceControlButton*>(QStringLiteral("guest_meeting_screen"));
  ASSERT_TRUE(mic && cam && screen);
  EXPECT_FALSE(mic->drawnRed());
  EXPECT_FALSE(cam->drawnRed());
  // Red means off for the three buttons alike, so the screen button starts red while the other two
  // do not.
  EXPECT_TRUE(screen->drawnRed()) << "the screen is off at first";

  ASSERT_TRUE(clickAsUser(mic));
  // A press has to arrive in three places: the controller's state, the room's microphone and the
  // colour of the button.
  EXPECT_TRUE(spinUntil([&] { return !g.micOn() && !lastRoom->microphoneEnabled() && mic->drawnRed(); }));
  ASSERT_TRUE(clickAsUser(mic));
  EXPECT_TRUE(spinUntil([&] { return g.micOn() && lastRoom->microphoneEnabled() && !mic->drawnRed(); }));
  ASSERT_TRUE(clickAsUser(cam));
  EXPECT_TRUE(spinUntil([&] { return !g.camOn() && cam->drawnRed(); }));
  ASSERT_TRUE(clickAsUser(cam));
  EXPECT_TRUE(spinUntil([&] { return g.camOn() && !cam->drawnRed(); }));

  // The picker is a window of its own, so it is searched for by name among the top-level widgets
  // and not under the page. Hidden ones are passed over, so null means that no picker is open.
  const auto picker = []() -> QDialog* {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("screenShareDialog") && w->isVisible()) return qobject_cast<QDialog*>(w);
    }
    return nullptr;
  };
  ASSERT_TRUE(clickAsUser(screen));
  ASSERT_TRUE(spinUntil([&] { return picker() != nullptr; }));
  ASSERT_TRUE(clickAsUser(picker()->findChild<QPushButton*>(QStringLiteral("shareCancel"))));
  ASSERT_TRUE(spinUntil([&] { return picker() == nullptr; }));
  settlePosted();
  EXPECT_FALSE(g.screenOn());
  // Counted at the room, so even a share that was started and stopped again would show.
  EXPECT_EQ(lastRoom->screenShareChanges(), 0) << "a cancelled picker shared something";

  ASSERT_TRUE(clickAsUser(screen));
  ASSERT_TRUE(spinUntil([&] { return picker() != nullptr; }));
  auto* sources = picker()->findChild<QListWidget*>(QStringLiteral("shareSources"));
  ASSERT_NE(sources, nullptr);
  ASSERT_GT(sources->count(), 0) << "no screen to share";
  sources->setCurrentRow(0);
  ASSERT_TRUE(clickAsUser(picker()->findChild<QPushButton*>(QStringLiteral("shareStart"))));
  ASSERT_TRUE(spinUntil([&] { return g.screenOn() && !screen->drawnRed(); }));
  // The options are there only once a share has been started, and the next line reads through
  // them.
  ASSERT_TRUE(lastRoom->screenOptions());
  const ScreenShareOptions& shared = *lastRoom->screenOptions();
  EXPECT_EQ(shared.capture.width, 1920);
  EXPECT_EQ(shared.capture.height, 1080);
  EXPECT_EQ(shared.capture.fps, 15);
  EXPECT_EQ(shared.capture.maxFramerate, 15);
  EXPECT_EQ(shared.capture.maxBitrate, 2'500'000);
  // A missing id and an empty one both fail here, as value_or turns the first into the second.
  EXPECT_FALSE(shared.capture.deviceId.value_or(QString()).isEmpty()) << "the chosen source was not passed on";
  EXPECT_FALSE(shared.captureAudio);

  ASSERT_TRUE(clickAsUser(screen));
  EXPECT_TRUE(spinUntil([&] { return !g.screenOn() && screen->drawnRed(); }));
  EXPECT_EQ(picker(), nullptr) << "stopping asked what to share";
  // One change for starting and one for stopping; the cancelled picker added none.
  EXPECT_EQ(lastRoom->screenShareChanges(), 2);
}
