// The pages a link or a room opens rather than the rail: the sign-in page
// and the start-up splash, the guest pages of a meeting's and a game's link,
// an invite, a bot's install page, a thread, a group conversation, a call, a
// voice room and a meeting with its lobby. Each in every look and at both
// sizes, as the route table's own pages are.
#include "census/census_run.h"

#include "app/app_window.h"
#include "core/router/page_registry.h"
#include "core/router/route_table.h"
#include "core/router/router.h"
#include "core/voice_session/voice_session.h"
#include "demo_data.h"
#include "demo_voice_rooms.h"
#include "devservice/demo_client.h"

#include <QApplication>
#include <QPointer>

using tavrune::journeys::JourneyClient;

using tavrune::census::Census;
using tavrune::census::CensusPage;
using tavrune::census::runCensus;
using tavrune::census::SignedOutCensus;
using tavrune::devservice_tests::DemoHttp;

namespace {

class CensusEntryPages : public SignedOutCensus {};
class CensusLinkPages : public Census {};
class CensusCallPages : public Census {};
class CensusMeetingPages : public Census {};
// The lobby apart: each look starts and ends a meeting, and the suite runs
// under load.
class CensusMeetingLobbyPages : public Census {};

QWidget* mainWindow() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && qobject_cast<tavrune::AppWindow*>(top)) return top;
  }
  return nullptr;
}

// The rail's button, from the drawer that holds the rail in a narrow frame.
void clickOnRail(const QString& name) {
  if (!JourneyClient::find(name)) JourneyClient::clickOn(QStringLiteral("drawer_button"));
  JourneyClient::clickOn(name);
}

// The splash the router shows while a stored session is restored: built as
// the router builds it, in a window of the main window's size, since the
// session is restored once per start and never loads again.
QPointer<QWidget> splash;

void showSplash() {
  tavrune::RouteMatch match;
  match.id = tavrune::RouteId::Splash;
  match.location = match.path = tavrune::routeDef(tavrune::RouteId::Splash).pattern;
  splash = tavrune::PageRegistry::instance().buildPage(match);
  ASSERT_NE(splash, nullptr) << "no page is built for the splash";
  splash->resize(mainWindow()->size());
  splash->show();
}

void closeSplash() { delete splash.data(); }

// A meeting started now from the rail, its link dialog open over its page.
void startMeeting() {
  clickOnRail(QStringLiteral("rail_meet"));
  JourneyClient::clickOn(QStringLiteral("meet_now_row"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("meeting_share_dialog")), nullptr) << "the meeting did not open";
}

void startMeetingAndCloseItsLink() {
  startMeeting();
  JourneyClient::clickOn(QStringLiteral("meeting_share_close"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("meeting_video_grid")), nullptr) << "the room is not shown";
}

// Ended for everyone from the leave sheet, as its host ends it.
void endMeeting() {
  if (QWidget* close = JourneyClient::find(QStringLiteral("meeting_share_close"))) JourneyClient::click(close);
  JourneyClient::clickOn(QStringLiteral("meeting_leave"));
  JourneyClient::clickOn(QStringLiteral("meeting_end"));
  JourneyClient::clickOn(QStringLiteral("meeting_end_confirm"));
  EXPECT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("meeting_room_page")) == nullptr; }))
      << "the meeting did not end";
}

void leaveVoice() {
  JourneyClient::clickOn(QStringLiteral("voiceLeave"));
  EXPECT_TRUE(JourneyClient::settle([] { return tavrune::VoiceSession::instance().channelId().isEmpty(); }))
      << "the room was not left";
}

void hangUp() {
  JourneyClient::clickOn(QStringLiteral("voiceLeave"));
  EXPECT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("call_page")) == nullptr; }))
      << "the call did not end";
}

}  // namespace

TEST_F(CensusEntryPages, EveryPageInEveryLook) {
  if (stopped()) return;
  // The links are the host's: a meeting and a game opened for guests.
  DemoHttp host(client.service(), client.account().token);
  const QString meeting = host.post(QStringLiteral("/meetings"), QJsonObject{{"title", "Standup"}}).object().value("code").toString();
  const QString game = host.post(QStringLiteral("/guestgame"), QJsonObject{{"game", "chess"}}).object().value("code").toString();
  ASSERT_FALSE(meeting.isEmpty()) << "the stand-in gave no meeting";
  ASSERT_FALSE(game.isEmpty()) << "the stand-in gave no guest game";
  runCensus(client, {
                        {"login", "/login", {}, {}, "login_page"},
                        {"splash", "/login", showSplash, closeSplash, "splash_screen"},
                        {"guest meeting", "/j/" + meeting, {}, {}, "guest_meeting_form"},
                        {"guest game", "/g/" + game, {}, {}, "gg_join_form"},
                        {"unknown guest meeting", "/j/NO-SUCH-MEET", {}, {}, "guest_meeting_message_text"},
                    });
}

TEST_F(CensusLinkPages, EveryPageInEveryLook) {
  if (stopped()) return;
  runCensus(client, {
                        {"legal", "/legal/terms", {}, {}, "legal_page"},
                        {"invite accept", "/invite/NO-SUCH-CODE", {}, {}, "invite_error_view"},
                        {"add bot", "/add-bot/guardbot", {}, {}, "add_bot_landing"},
                        {"thread", "/thread/t1?title=Weekend%20game%20night", {}, {}, "thread_view_page"},
                        {"group dm", "/group/1?title=Oyun%20gecesi", {}, {}, "group_dm_page"},
                    });
}

TEST_F(CensusCallPages, EveryPageInEveryLook) {
  if (stopped()) return;
  runCensus(client, {
                        {"voice room", "/channels/g-demo/c-lounge",
                         [] {
                           // The room's page over another page, once the user is in the room.
                           ASSERT_TRUE(JourneyClient::settle([] {
                             return tavrune::VoiceSession::instance().channelId() == QLatin1String("c-lounge");
                           })) << "the lounge was not joined";
                           tavrune::appRouter().push(QStringLiteral("/voice/c-lounge"));
                           ASSERT_NE(JourneyClient::waitFor(QStringLiteral("voiceRoomPage")), nullptr);
                         },
                         leaveVoice, "voiceChannelPage"},
                        {"call", "/dm/ayse",
                         [] {
                           JourneyClient::clickOn(QStringLiteral("call_button"));
                           ASSERT_NE(JourneyClient::waitFor(QStringLiteral("call_page")), nullptr) << "no call page";
                         },
                         hangUp, "call_page"},
                    });
}

TEST_F(CensusMeetingPages, EveryPageInEveryLook) {
  if (stopped()) return;
  runCensus(client, {
                        {"meeting link", "/", startMeeting, endMeeting, "meeting_share_dialog"},
                        {"meeting", "/", startMeetingAndCloseItsLink, endMeeting, "meeting_video_grid"},
                    });
}

TEST_F(CensusMeetingLobbyPages, EveryPageInEveryLook) {
  if (stopped()) return;
  runCensus(client, {
                        {"meeting lobby", "/",
                         [] {
                           startMeetingAndCloseItsLink();
                           JourneyClient::clickOn(QStringLiteral("meeting_open_lobby"));
                           ASSERT_NE(JourneyClient::waitFor(QStringLiteral("meeting_lobby_empty")), nullptr);
                         },
                         endMeeting, "meeting_lobby_empty"},
                    });
}

namespace {

class CensusSheetPages : public Census {};

// The lounge, joined afresh with `game` running in it, and its card
// joined. The stand-in keeps one room a game for the lounge: a hand once
// started goes on for the next look.
void joinLoungeGame(JourneyClient& client, const QString& game) {
  tavrune::devservice::DemoVoiceRooms::of(client.service())
      .setActivity(QStringLiteral("c-lounge"),
                   tavrune::devservice::DemoGameActivity{game + QStringLiteral("#1780000000000"), QStringLiteral("demo2")});
  tavrune::appRouter().go(QStringLiteral("/channels/g-demo/c-lounge"));
  JourneyClient::clickOn(QStringLiteral("gameEntryJoin"));
}

// Out of the lounge, its game over: the next look joins a lounge without one.
void leaveLoungeGame(JourneyClient& client) {
  tavrune::devservice::DemoVoiceRooms::of(client.service()).clearActivity(QStringLiteral("c-lounge"));
  leaveVoice();
}

// The okey table with a hand going: started from its lobby the first time.
void playOkey(JourneyClient& client) {
  joinLoungeGame(client, QStringLiteral("okey"));
  ASSERT_TRUE(JourneyClient::settle([] {
    if (JourneyClient::find(QStringLiteral("okeyRack"))) return true;
    auto* start = JourneyClient::find(QStringLiteral("gameRoomStart"));
    if (start && start->isEnabled()) JourneyClient::click(start);
    return false;
  })) << "no hand of okey";
}

void openGamePicker() {
  ASSERT_TRUE(JourneyClient::settle([] { return tavrune::VoiceSession::instance().channelId() == QLatin1String("c-lounge"); }));
  JourneyClient::clickOn(QStringLiteral("voiceActivities"));
  // The first game on the machine brings the latency note first.
  JourneyClient::settle([] {
    if (QWidget* got = JourneyClient::find(QStringLiteral("pingGotIt"))) JourneyClient::click(got);
    return JourneyClient::find(QStringLiteral("gamePicker")) != nullptr;
  });
}

}  // namespace

TEST_F(CensusSheetPages, EveryPageInEveryLook) {
  if (stopped()) return;
  // A cup of the demo guild with both demo accounts in it, started.
  DemoHttp owner(client.service(), client.account().token);
  DemoHttp friendHttp(client.service(), tavrune::devservice::secondDemoAccount(client.account()).token);
  const QJsonValue cup =
      owner.post(QStringLiteral("/tournaments/create"), QJsonObject{{"guildId", "g-demo"}, {"game", "tictactoe"}, {"name", "Spring Cup"}})
          .object()
          .value("id");
  ASSERT_FALSE(cup.isUndefined()) << "the stand-in made no cup";
  ASSERT_EQ(owner.post(QStringLiteral("/tournaments/join"), QJsonObject{{"id", cup}}).status, 200);
  ASSERT_EQ(friendHttp.post(QStringLiteral("/tournaments/join"), QJsonObject{{"id", cup}}).status, 200);
  ASSERT_EQ(owner.post(QStringLiteral("/tournaments/start"), QJsonObject{{"id", cup}}).status, 200);
  JourneyClient& c = client;
  runCensus(client, {
                        {"bracket sheet", "/tournaments/g-demo", [] { JourneyClient::clickOn(QStringLiteral("tr_card")); },
                         {}, "bracket_sheet"},
                        {"game picker", "/channels/g-demo/c-lounge", openGamePicker, leaveVoice, "gamePicker"},
                        {"game lobby", "/", [&c] { joinLoungeGame(c, QStringLiteral("spyfall")); },
                         [&c] { leaveLoungeGame(c); }, "gameRoomStart"},
                        {"game play", "/", [&c] { playOkey(c); }, [&c] { leaveLoungeGame(c); }, "okeyRack"},
                    });
}
