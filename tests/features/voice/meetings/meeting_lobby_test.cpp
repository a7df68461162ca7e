/*
 * Checks how the controller of a meeting's lobby keeps its list fresh and how it reports the
 * outcome of the host's actions. A controller loads the lobby as soon as it is built, then again
 * on a timer and on gateway events, and the tests count those requests at the fake service. The
 * replies travel over a real client while the timer runs on a virtual clock, so the tests wait
 * with spinUntil for the first and advance the clock for the second. Held replies let a test
 * choose the order in which answers arrive.
 */
#include "core/realtime/gw_event.h"
#include "core/time/clock.h"
#include "core/di/reply_order.h"
#include "features/voice/meetings/presentation/controllers/meeting_lobby_controller.h"
#include "features/voice/meetings/meetings_test_env.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class MeetingLobbyTest : public MeetingsEnv {
 protected:
  // Replies the client has read in full.
  int finishedReplies() const { return finished_; }
  // Counts from the moment of the call, so it belongs after startMeeting, whose own replies would
  // otherwise be included, and before the first reload.
  void countReplies() {
    QObject::connect(&read(dioProvider)->network(), &QNetworkAccessManager::finished,
                     [this] { ++finished_; });
  }
  static QJsonObject lobbyReply(bool admitted) {
    return QJsonObject{
        {"guests", QJsonArray{QJsonObject{{"guestId", "g1"}, {"name", "Bo"}, {"admitted", admitted}}}}};
  }
  QString lobbyPath(const QString& code) const { return "/meetings/" + code + "/lobby"; }

 private:
  int finished_ = 0;
};

}  // namespace

TEST(ReplyOrderTest, OnlyANewerReplyIsTaken) {
  ReplyOrder order;
  const quint64 first = order.issue();
  // A number is drawn when a request goes out and offered when its answer comes. Taking the second
  // closes the door on the first and on the second itself, so an answer must be strictly newer to
  // be taken.
  const quint64 second = order.issue();
  EXPECT_TRUE(order.take(second));
  EXPECT_FALSE(order.take(first)) << "older than the one shown";
  EXPECT_FALSE(order.take(second)) << "the same reply twice";
  EXPECT_TRUE(order.take(order.issue()));
}

TEST_F(MeetingLobbyTest, AnOlderReplyArrivingLastDoesNotListAnAdmittedGuestAsWaitingAgain) {
  const QString code = startMeeting();
  ASSERT_FALSE(code.isEmpty());
  countReplies();
  service.on("GET", lobbyPath(code), FakeReply::held());
  // Building the controller sends the first reload, which the service holds back. The wait below
  // makes sure it has arrived before the route gets its new answer.
  MeetingLobbyController lobby(source(), code, nullptr);
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  // The guest is admitted meanwhile; the next reload says so.
  service.on("GET", lobbyPath(code), FakeReply::json(lobbyReply(true)));
  await(lobby.refresh());
  EXPECT_TRUE(lobby.waiting().isEmpty());
  // The first reload's answer, from before the admission, comes last.
  service.releaseHeld(FakeReply::json(lobbyReply(false)));
  // Without this wait the last check could pass merely because the late answer had not been read
  // yet.
  ASSERT_TRUE(spinUntil([&] { return finishedReplies() >= 2; }));  // the second reload, then the first
  settlePosted();
  EXPECT_TRUE(lobby.waiting().isEmpty()) << "the older reply must not overwrite the newer one";
}

TEST_F(MeetingLobbyTest, ReloadsEveryFiveSecondsAndOnItsOwnMeetingsEventOnly) {
  VirtualClock clock;
  Clock::setInstance(&clock);
  {
    // The block destroys the controller before the virtual clock is taken away from under its
    // timer.
    const QString code = startMeeting();
    MeetingLobbyController lobby(source(), code, nullptr);
    ASSERT_TRUE(spinUntil([&] { return service.count("GET", lobbyPath(code)) == 1; }));
    // One millisecond short of the period nothing may go out; the next millisecond completes the
    // 5000.
    clock.advance(4999);
    settlePosted();
    EXPECT_EQ(service.count("GET", lobbyPath(code)), 1);
    clock.advance(1);
    ASSERT_TRUE(spinUntil([&] { return service.count("GET", lobbyPath(code)) == 2; }));
    // Each event is wrong in one respect only: the first has the right type and another code, the
    // second the right code and another type.
    lobby.onGatewayEvent(GwEvent{"MEETING_LOBBY", {}, {}, QJsonObject{{"code", "zzz-zzzz-zzz"}}});
    lobby.onGatewayEvent(GwEvent{"MEETING_ENDING", {}, {}, QJsonObject{{"code", code}}});
    settlePosted();
    EXPECT_EQ(service.count("GET", lobbyPath(code)), 2) << "another meeting's lobby, or another event";
    lobby.onGatewayEvent(GwEvent{"MEETING_LOBBY", {}, {}, QJsonObject{{"code", code}}});
    ASSERT_TRUE(spinUntil([&] { return service.count("GET", lobbyPath(code)) == 3; }));
  }
  Clock::setInstance(nullptr);
}

TEST_F(MeetingLobbyTest, AnExpiredMeetingIsToldOnceAndTheTimerStops) {
  VirtualClock clock;
  Clock::setInstance(&clock);
  {
    const QString code = startMeeting();
    // Set before the controller exists, so that its very first reload is answered with 410.
    rooms().meeting(code)->ended = true;  // the stand-in answers 410
    MeetingLobbyController lobby(source(), code, nullptr);
    QStringList notices;
    QObject::connect(&lobby, &MeetingLobbyController::notice, [&](const QString& text, int ms) {
      // The display time is joined to the text, so the check for "/8000" below covers the 8
      // seconds the notice asks for.
      notices << text + "/" + QString::number(ms);
    });
    ASSERT_TRUE(spinUntil([&] { return lobby.expired(); }));
    EXPECT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.value(0).endsWith("/8000"));
    EXPECT_FALSE(lobby.reloading());
    // 20 seconds would be four periods of the 5 second timer if it were still running.
    clock.advance(20'000);
    settlePosted();
    EXPECT_EQ(service.count("GET", lobbyPath(code)), 1) << "no reload by the timer after 410";
    // An event still reloads once; a later 410 says nothing more.
    lobby.onGatewayEvent(GwEvent{"MEETING_LOBBY", {}, {}, QJsonObject{{"code", code}}});
    ASSERT_TRUE(spinUntil([&] { return service.count("GET", lobbyPath(code)) == 2; }));
    settlePosted();
    EXPECT_EQ(notices.size(), 1);
  }
  Clock::setInstance(nullptr);
}

// A refused lock says why and changes nothing; the actions after it go out
// and are answered, each on its own reply.
TEST_F(MeetingLobbyTest, ARefusedLockChangesNothingAndTheNextActionsStillWork) {
  const QString code = startMeeting();
  ASSERT_FALSE(code.isEmpty());
  rooms().meeting(code)->guests[QStringLiteral("g1")].name = QStringLiteral("Bo");
  rooms().meeting(code)->guests[QStringLiteral("g2")].name = QStringLiteral("Cy");
  auto lobby = std::make_unique<MeetingLobbyController>(source(), code, nullptr);
  QStringList notices;
  QObject::connect(lobby.get(), &MeetingLobbyController::notice,
                   [&](const QString& text, int) { notices << text; });
  // The first lock is refused, later ones go through as the stand-in's would.
  int lockCalls = 0;
  service.on("POST", "/meetings/" + code + "/lock", [&](const RecordedRequest& r) {
    if (lockCalls++ == 0) return FakeReply::error("not the host", 403);
    rooms().meeting(code)->locked = r.jsonObject().value("locked").toBool();
    return FakeReply::json(QJsonObject{{"ok", true}, {"locked", rooms().meeting(code)->locked}});
  });
  EXPECT_FALSE(await(lobby->toggleLock()));
  EXPECT_FALSE(lobby->locked());
  EXPECT_EQ(notices.size(), 1);
  // Both sides are checked: the controller must not show a lock and the service must not hold one.
  EXPECT_FALSE(rooms().meeting(code)->locked);

  EXPECT_TRUE(await(lobby->admit(QStringLiteral("g1"))));
  EXPECT_TRUE(rooms().meeting(code)->guests.value(QStringLiteral("g1")).admitted);
  EXPECT_TRUE(await(lobby->deny(QStringLiteral("g2"))));
  EXPECT_TRUE(await(lobby->toggleLock()));
  EXPECT_TRUE(lobby->locked());
  EXPECT_TRUE(rooms().meeting(code)->locked);
  EXPECT_TRUE(await(lobby->end()));
  // The controller goes first and the queue is emptied after it, so a callback left over from the
  // actions would run now; the number of notices must stay at the one refusal.
  lobby.reset();
  settlePosted();
  EXPECT_EQ(notices.size(), 1);
}
