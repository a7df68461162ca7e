// Match voice around a game page: the team mute rule, the countdown, the
// top-bar buttons, the players sheet and the vote sheet over a match room.
#include "features/games/matchmaking/presentation/match_voice.h"

#include "core/error/ignore_errors.h"
#include "core/realtime/gw_event.h"
#include "core/voice_session/loopback_media_room.h"
#include "core/voice_session/match_voice_mode.h"
#include "features/games/matchmaking/mm_test_env.h"
#include "features/games/matchmaking/presentation/mm_game_catalog.h"
#include "shared/view_shots.h"
#include "shared/widgets/bottom_sheet.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSlider>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Runs the mute rule as a table. Each row gives the mode, my own group and a map from every other
// user to their group, and expects the exact set of users to silence.
TEST(MatchVoiceRuleTest, TeamModeMutesOtherGroupsUnlessNobodySharesMine) {
  using Groups = QHash<QString, QString>;
  struct Case {
    const char* name;
    MatchVoiceMode mode;
    QString mine;
    Groups others;
    QSet<QString> muted;
  };
  const Case cases[] = {
      {"team, mates and others", MatchVoiceMode::Team, "a", {{"x", "a"}, {"y", "b"}, {"z", ""}}, {"y", "z"}},
      {"team, nobody shares mine", MatchVoiceMode::Team, "a", {{"y", "b"}}, {}},
      {"team, no group of my own", MatchVoiceMode::Team, "", {{"x", "a"}, {"y", ""}}, {"x", "y"}},
      {"global", MatchVoiceMode::Global, "a", {{"x", "a"}, {"y", "b"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(matchVoiceMuteTargets(c.mode, c.mine, c.others), c.muted);
  }
}

// A started second counts as a whole one, so 1500 ms reads 2 and a single millisecond still reads
// 1, while exactly 1000 ms stays 1. At the deadline and after it the result is held at 0 and never
// turns negative.
TEST(MatchVoiceRuleTest, TheCountdownRoundsUpAndStopsAtZero) {
  const qint64 now = 1'000'000;
  EXPECT_EQ(matchVoteSecondsLeft(now + 1500, now), 2);
  EXPECT_EQ(matchVoteSecondsLeft(now + 1, now), 1);
  EXPECT_EQ(matchVoteSecondsLeft(now + 1000, now), 1);
  EXPECT_EQ(matchVoteSecondsLeft(now, now), 0);
  EXPECT_EQ(matchVoteSecondsLeft(now - 5, now), 0);
  // A zero deadline is simply far in the past, so the same floor applies and the result is 0, not
  // -1000.
  EXPECT_EQ(matchVoteSecondsLeft(0, now), 0);
}

class MatchVoiceTest : public MmTestEnv {
 protected:
  // The session is one shared instance, so the widgets under test and these helpers see the same
  // room, votes and mute state.
  VoiceSession& voice() { return VoiceSession::instance(); }
  // Joins room "mm:7" as "ann" and waits for the join to finish. The events sent later carry the
  // same room id.
  void enterMatch() {
    await(voice().joinMatch("mm:7", "", "loopback://media/mm:7", "mt", false, "ann"));
  }
  // Hands a vote event straight to the session, with no socket involved. The deadline is an
  // absolute time in milliseconds on the test clock, not a duration; as a double it stays exact,
  // since such values are far below 2^53.
  void gatewayVote(qint64 deadline, int global, int team) {
    voice().onGatewayEvent(GwEvent{"VOICE_VOTE", QString(), "mm:7",
                                   QJsonObject{{"counts", QJsonObject{{"global", global}, {"team", team}}},
                                               {"deadline", double(deadline)}}});
  }
  // Gives null until a widget of that name exists under the window, which lets callers use it as a
  // wait condition for sheets that open later.
  QWidget* sheetContent(const char* name) const { return window.findChild<QWidget*>(name); }
};

TEST_F(MatchVoiceTest, TheButtonsShowOnlyInAMatchRoomAndFollowTheMicrophone) {
  // Outside a match there is nothing to build and the result is null, so a caller must check it
  // before adding it to a layout.
  EXPECT_EQ(matchVoiceButton(voice(), &window), nullptr);
  enterMatch();
  QWidget* buttons = matchVoiceButton(voice(), &window);
  ASSERT_NE(buttons, nullptr);
  auto* mic = buttons->findChild<QToolButton*>("matchVoiceMic");
  ASSERT_NE(mic, nullptr);
  // Compared with the session and not with a fixed value, so the test holds whichever state the
  // microphone starts in.
  EXPECT_EQ(mic->property("micOn").toBool(), voice().micOn());
  mic->click();
  ASSERT_TRUE(spinUntil([&] { return mic->property("micOn").toBool() == voice().micOn(); }));
  // The players sheet: nobody else yet.
  buttons->findChild<QToolButton*>("matchVoicePlayers")->click();
  ASSERT_TRUE(spinUntil([&] { return sheetContent("matchPlayersSheet") != nullptr; }));
  auto* none = sheetContent("matchPlayersSheet")->findChild<QLabel*>("matchPlayersNone");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->text(), L10n::t("bs_waiting_players"));
}

// With two others in the room: rows sorted, volume and local mute through
// the session, and the menu's add friend, block and report over the stand-in.
TEST_F(MatchVoiceTest, ThePlayersSheetActsOnEachPlayer) {
  // Friend and report requests succeed while block is answered with a 500, so one pass through the
  // menu covers both the success messages and the error message.
  service.on("POST", "/friends/request", FakeReply::json(QJsonObject{{"ok", true}}));
  service.on("POST", "/friends/block", FakeReply::error("nope", 500));
  service.on("POST", "/reports", FakeReply::json(QJsonObject{{"ok", true}}));
  enterMatch();
  // The session hands out its room by base type; the cast reaches the loopback room, which can add
  // remote participants without a network.
  auto* room = dynamic_cast<LoopbackMediaRoom*>(voice().room());
  ASSERT_NE(room, nullptr);
  // zed joins before bob, so the sorted order expected below differs from the order of joining.
  room->addRemote(ParticipantInfo{"zed", {}, false, {}});
  room->addRemote(ParticipantInfo{"bob", {}, false, {}});
  ASSERT_TRUE(spinUntil([&] { return voice().otherParticipants().size() == 2; }));
  // The sheet's task is started without waiting for its end, because the test has to operate the
  // sheet while it is open.
  ignoreErrors(showMatchVoiceSheet(QPointer<QWidget>(&window), voice()));
  QWidget* sheet = nullptr;
  // Waits for a row as well as the sheet, since the sheet alone does not prove that the players
  // are listed. The assignment inside the condition keeps the pointer for the steps below.
  ASSERT_TRUE(spinUntil([&] { return (sheet = sheetContent("matchPlayersSheet")) && sheet->findChild<QWidget*>("matchPlayer_zed"); }));
  QStringList rows;
  // The underscore in the pattern leaves out inner widgets such as matchPlayerVolume. findChildren
  // follows the order of children, so the names also tell the order of the rows.
  for (QWidget* w : sheet->findChildren<QWidget*>(QRegularExpression("^matchPlayer_"))) rows << w->objectName();
  EXPECT_EQ(rows, QStringList({"matchPlayer_bob", "matchPlayer_zed"}));

  // The row on show (a redrawn one lingers hidden until its deferred delete).
  const auto row = [&](const char* who) -> QWidget* {
    for (QWidget* w : sheet->findChildren<QWidget*>(QString("matchPlayer_") + who)) {
      if (w->isVisible()) return w;
    }
    return nullptr;
  };
  QSlider* volume = row("bob")->findChild<QSlider*>("matchPlayerVolume");
  // The slider works in percent and the session in factors: 150 becomes 1.5 and, further down, 80
  // becomes 0.8.
  volume->setValue(150);
  EXPECT_DOUBLE_EQ(voice().userVolume("bob"), 1.5);
  // A QPointer turns null when its object is destroyed, so it can tell whether the row was rebuilt
  // under the moving slider.
  QPointer<QSlider> held(volume);
  volume->setValue(80);
  QApplication::processEvents();
  // processEvents alone may leave deferred deletes waiting, so they are forced here. Without this
  // a slider already marked for deletion would still look alive.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(held.isNull()) << "a volume change keeps the slider being moved";
  EXPECT_TRUE(volume->isVisible());
  EXPECT_DOUBLE_EQ(voice().userVolume("bob"), 0.8);
  row("bob")->findChild<QToolButton*>("matchPlayerMute")->click();
  EXPECT_TRUE(voice().isLocallyMuted("bob"));
  // The sheet redraws from the session: the new row's toggle unmutes.
  ASSERT_TRUE(spinUntil([&] { return row("bob") && row("bob")->findChild<QSlider*>("matchPlayerVolume") != volume; }));
  // The button is looked up again because the one clicked before belongs to the replaced row.
  row("bob")->findChild<QToolButton*>("matchPlayerMute")->click();
  EXPECT_FALSE(voice().isLocallyMuted("bob"));

  // Goes through the row on show at each call, so it never holds a menu from a row that has since
  // been redrawn. Triggering the action found here needs no open popup.
  const auto menuAction = [&](const char* who, const char* action) {
    return row(who)->findChild<QToolButton*>("matchPlayerMenu")->menu()->findChild<QAction*>(action);
  };
  // Several messages can be in the window at once, so each label is checked and one match is
  // enough.
  const auto said = [&](const QString& text) {
    for (QLabel* snack : window.findChildren<QLabel*>("snackText")) {
      if (snack->text() == text) return true;
    }
    return false;
  };
  menuAction("zed", "friend")->trigger();
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/friends/request") == 1; }));
  EXPECT_EQ(service.last("POST", "/friends/request")->jsonObject().value("username"), "zed");
  EXPECT_TRUE(spinUntil([&] { return said(L10n::t("mm_friend_sent")); }));

  menuAction("zed", "block")->trigger();
  ASSERT_TRUE(answerMmDialog("confirmActionDialog", QDialog::Accepted));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/friends/block") == 1; }));
  EXPECT_TRUE(spinUntil([&] { return said(L10n::t("error_occurred")); })) << "a refused block says so";
  EXPECT_FALSE(voice().isLocallyMuted("zed")) << "blocking does not mute";

  menuAction("zed", "report")->trigger();
  QDialog* report = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (report = shownMmDialog("matchReportDialog")) != nullptr; }));
  // Entry 5 must be the one sent as "spam", so reordering the reasons in the combo box breaks the
  // check below.
  report->findChild<QComboBox*>("matchReportReason")->setCurrentIndex(5);
  report->findChild<QLineEdit*>("matchReportDesc")->setText("  spams the board  ");
  report->findChild<QPushButton*>("matchReportSend")->click();
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/reports") == 1; }));
  const QJsonObject sent = service.last("POST", "/reports")->jsonObject();
  EXPECT_EQ(sent.value("category"), "spam");
  EXPECT_EQ(sent.value("description"), "spams the board");
  // The dialog never asks for the room; the report takes it from the match joined at the start.
  EXPECT_EQ(sent.value("channelId"), "mm:7");
  EXPECT_TRUE(spinUntil([&] { return said(L10n::t("report_sent2")); }));
}

TEST_F(MatchVoiceTest, TheVoteSheetCountsDownSendsEachTapAndClosesOnTheDecision) {
  enterMatch();
  gatewayVote(clock->nowMs() + 1500, 1, 0);
  bool closed = false;
  // The lambda captures nothing and takes its values as parameters, because parameters are kept in
  // the coroutine's own frame while captures would stay in the lambda object. The flag behind done
  // must outlive the task.
  auto run = [](QPointer<QWidget> context, bool* done) -> QCoro::Task<> {
    QCoro::Task<> sheet = showMatchVoteSheet(context, VoiceSession::instance());
    co_await std::move(sheet);
    *done = true;
  };
  ignoreErrors(run(QPointer<QWidget>(&window), &closed));
  QLabel* hint = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (hint = window.findChild<QLabel*>("matchVoteHint")) != nullptr; }));
  EXPECT_TRUE(hint->text().endsWith("2s")) << hint->text().toStdString();
  // 1500 ms were left at first, shown as 2s. This step leaves 500 ms, shown as 1s, and the next
  // one passes the deadline by 500 ms, shown as 0s.
  clock->advance(1000);
  EXPECT_TRUE(hint->text().endsWith("1s")) << hint->text().toStdString();
  clock->advance(1000);
  EXPECT_TRUE(hint->text().endsWith("0s")) << hint->text().toStdString();

  auto* team = window.findChild<QPushButton*>("matchVoteTeam");
  team->click();
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/voice-vote") == 1; }));
  EXPECT_EQ(service.last("POST", "/matchmaking/voice-vote")->jsonObject(), QJsonObject({{"mode", "team"}}));
  EXPECT_TRUE(team->property("selected").toBool());
  // A vote can be changed: the second tap sends its own request and moves the selection away from
  // Team.
  window.findChild<QPushButton*>("matchVoteGlobal")->click();
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/voice-vote") == 2; }));
  EXPECT_EQ(service.last("POST", "/matchmaking/voice-vote")->jsonObject(), QJsonObject({{"mode", "global"}}));
  EXPECT_FALSE(team->property("selected").toBool());
  gatewayVote(clock->nowMs() + 5000, 2, 1);
  EXPECT_TRUE(spinUntil([&] { return team->findChild<QLabel*>("matchVoteCount")->text() == "1"; }));

  // Neither the countdown reaching zero nor the two votes end the sheet; it stays open until the
  // mode event arrives.
  EXPECT_FALSE(closed);
  voice().onGatewayEvent(GwEvent{"VOICE_MODE", QString(), "mm:7", QJsonObject{{"mode", "global"}}});
  // Closing may need both clock time and posted events, so each round gives it 20 ms and one pass
  // of the event loop, up to 50 rounds or one second of test time.
  for (int i = 0; i < 50 && !closed; ++i) {
    clock->advance(20);
    QApplication::processEvents();
  }
  EXPECT_TRUE(closed);
}

TEST_F(MatchVoiceTest, NoVoteSheetOutsideAMatchOrOnceDecided) {
  bool closed = false;
  auto run = [](QPointer<QWidget> context, bool* done) -> QCoro::Task<> {
    QCoro::Task<> sheet = showMatchVoteSheet(context, VoiceSession::instance());
    co_await std::move(sheet);
    *done = true;
  };
  ignoreErrors(run(QPointer<QWidget>(&window), &closed));
  // With no match joined the task must still finish, or a caller awaiting it would hang.
  EXPECT_TRUE(spinUntil([&] { return closed; }));
  EXPECT_EQ(window.findChild<QWidget*>("matchVoteSheet"), nullptr);
}

TEST_F(MatchVoiceTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  enterMatch();
  gatewayVote(clock->nowMs() + 12'000, 2, 1);
  voice().markMyVote(MatchVoiceMode::Global);
  // A page under each sheet, as in the app; the sheet opens once it shows.
  QPointer<QWidget> under;
  // The page is made in the first callback and the sheet opened over it in the second. The host
  // owns the page, so the shared QPointer is refilled for each picture and cannot dangle in
  // between.
  const auto sheetShot = [&](const QString& name, const std::function<void()>& open) {
    return saveShots({name,
                      [&](QWidget* host) -> QWidget* {
                        under = new QWidget(host);
                        under->setStyleSheet("background:#2B2D31;");
                        return under.data();
                      },
                      {QSize(820, 560), QSize(1400, 900)},
                      [&] {
                        open();
                        // 30 steps of 20 ms move the clock 600 ms so the sheet can settle, well
                        // within the 12 seconds given to the vote.
                        for (int i = 0; i < 30; ++i) {
                          clock->advance(20);
                          QApplication::processEvents();
                        }
                      }});
  };
  QStringList paths = sheetShot("match_vote_sheet", [&] { ignoreErrors(showMatchVoteSheet(QPointer<QWidget>(under.data()), voice())); });
  paths += sheetShot("match_players_sheet", [&] { ignoreErrors(showMatchVoiceSheet(QPointer<QWidget>(under.data()), voice())); });
  // A match page's bar with the match voice buttons.
  paths += saveShots({QStringLiteral("match_chess_page"),
                      [&](QWidget* host) -> QWidget* {
                        QWidget* page = mmGameById("chess")->build(voice(), QStringLiteral("mm:7"));
                        // The builder takes no parent, so the page is handed to the host here,
                        // which then owns it.
                        page->setParent(host);
                        return page;
                      },
                      {QSize(820, 560), QSize(1400, 900)},
                      [] { QApplication::processEvents(); }});
  // Three subjects in two sizes each make six pictures.
  expectShots(paths, 6);
}

}  // namespace
