// A guild's tournament from the guild strip, with a second account on the
// stand-in's wire: the owner creates a tic-tac-toe cup, both join, the owner
// starts it and enters the final from the bracket sheet's play button, the
// game in the match room ends, and the list shows the champion. Then the
// hub's leaderboard and live matches read the service's games.
#include "journeys/journey_fixture.h"

#include "core/app_kernel/l10n.h"
#include "core/voice_session/voice_session.h"
#include "demo_data.h"
#include "devservice/demo_client.h"
#include "support/raw_game_client.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using tavrune::L10n;
using tavrune::VoiceSession;
using tavrune::devservice::secondDemoAccount;
using tavrune::devservice_tests::DemoHttp;
using tavrune::journeys::JourneyClient;
using tavrune::testing::RawGameClient;

class TournamentJourney : public tavrune::journeys::SignedInJourney {
 protected:
  DemoHttp peer() { return DemoHttp(client.service(), secondDemoAccount(client.account()).token); }

  // The strip's "tournaments_title", on the strip or in its "more" menu.
  void openTournaments() {
    JourneyClient::clickOn(QStringLiteral("rail_guild_g-demo"));
    ASSERT_NE(JourneyClient::waitFor(QStringLiteral("channel_tile_c-general")), nullptr) << "no channel pane";
    client.settleRequests();
    if (QWidget* direct = JourneyClient::find(QStringLiteral("strip_tournaments_title"))) {
      JourneyClient::click(direct);
      return;
    }
    QWidget* more = JourneyClient::waitFor(QStringLiteral("strip_more"));
    ASSERT_NE(more, nullptr) << "the strip offers no tournaments";
    JourneyClient::whenShown(
        QStringLiteral("strip_more_menu"),
        [](QWidget* menu) { EXPECT_TRUE(JourneyClient::chooseMenuItem(menu, L10n::t(QStringLiteral("tournaments_title")))); },
        60000);
    JourneyClient::click(more);
  }

  static QStringList labels(const char* name) {
    QStringList out;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      for (auto* l : top->findChildren<QLabel*>(QString::fromLatin1(name))) {
        if (l->isVisible()) out << l->text();
      }
    }
    return out;
  }

  // Plays tic-tac-toe in `room` to a win of `winner`, through the service's
  // wire: the challenger sits first and takes the top row.
  static void playTo(RawGameClient& winner, RawGameClient& loser, const QString& loserName) {
    ASSERT_TRUE(JourneyClient::settle([&] { return winner.last().value("joined").toArray().size() >= 2; }));
    winner.act({{"op", "challenge"}, {"target", loserName}});
    ASSERT_TRUE(JourneyClient::settle([&] { return !loser.last().value("chFrom").toString().isEmpty(); }));
    loser.act({{"op", "accept"}});
    ASSERT_TRUE(JourneyClient::settle([&] { return winner.phase() == "play"; }));
    for (const auto& [mover, cell] : {std::pair{&winner, 0}, std::pair{&loser, 3}, std::pair{&winner, 1}, std::pair{&loser, 4}, std::pair{&winner, 2}}) {
      const qsizetype before = mover->states().size();
      mover->act({{"op", "move"}, {"cell", cell}});
      ASSERT_TRUE(JourneyClient::settle([&] { return mover->states().size() > before; }));
    }
    ASSERT_TRUE(JourneyClient::settle([&] { return winner.phase() == "end"; }));
  }
};

}  // namespace

TEST_F(TournamentJourney, AnOwnersCupIsCreatedJoinedStartedAndWon) {
  if (stopped()) return;
  const QString me = client.account().username;
  const QString friendName = secondDemoAccount(client.account()).username;
  openTournaments();
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("tournaments_page")), nullptr) << "no tournaments page";

  JourneyClient::clickOn(QStringLiteral("tr_create"));
  auto* dialog = JourneyClient::waitFor<QDialog>(QStringLiteral("tr_create_dialog"));
  ASSERT_NE(dialog, nullptr) << "no create dialog";
  JourneyClient::type(dialog->findChild<QLineEdit*>(QStringLiteral("tr_name")), QStringLiteral("Spring Cup"));
  auto* game = dialog->findChild<QComboBox*>(QStringLiteral("tr_game"));
  game->setFocus();
  QTest::keyClick(game, Qt::Key_End);
  ASSERT_EQ(game->currentData().toString(), QStringLiteral("tictactoe"));
  JourneyClient::click(dialog->findChild<QPushButton*>(QStringLiteral("tr_create_confirm")));
  ASSERT_TRUE(JourneyClient::settle([] { return labels("tr_card_name") == QStringList{QStringLiteral("Spring Cup")}; }))
      << "the new cup is not listed";

  // The create dialog's window closed: the desktop gives the main window the keys back.
  QWidget* window = JourneyClient::find(QStringLiteral("tournaments_page"))->window();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  // The cup's card is a stop of the Tab chain: Enter opens its bracket,
  // Escape closes it with the keys back on the card, and Enter opens it
  // again.
  const auto focusName = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
  for (int i = 0; i < 80 && focusName() != QLatin1String("tr_card"); ++i) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Tab);
  }
  ASSERT_EQ(focusName(), QStringLiteral("tr_card")) << "the cup's card is not in the Tab chain";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("bracket_sheet")), nullptr) << "Enter on the card opened no bracket";
  ASSERT_TRUE(JourneyClient::settle([] {
    QWidget* sheet = JourneyClient::find(QStringLiteral("bottomSheet"));
    QWidget* now = QApplication::focusWidget();
    return sheet && now && (now == sheet || sheet->isAncestorOf(now));
  })) << "the keys did not go to the sheet but to " << focusName().toStdString();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("bracket_sheet")) == nullptr; }))
      << "Escape did not close the bracket";
  ASSERT_TRUE(JourneyClient::settle([&] { return focusName() == QLatin1String("tr_card"); }))
      << "closing the bracket left the keys on " << focusName().toStdString();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("bracket_sheet")), nullptr) << "no bracket sheet";
  JourneyClient::clickOn(QStringLiteral("tr_join"));
  ASSERT_TRUE(JourneyClient::settle([&] { return labels("tr_entrant") == QStringList{me}; }));
  DemoHttp friendHttp = peer();
  const int id = friendHttp.get(QStringLiteral("/tournaments"), QUrlQuery{{"guildId", "g-demo"}})
                     .object().value("tournaments").toArray().at(0).toObject().value("id").toInt();
  ASSERT_EQ(friendHttp.post(QStringLiteral("/tournaments/join"), QJsonObject{{"id", id}}).status, 200);
  ASSERT_EQ(friendHttp.post(QStringLiteral("/matchmaking/age-confirm"), {}).status, 200);

  JourneyClient::clickOn(QStringLiteral("tr_start"));
  QWidget* play = JourneyClient::waitFor(QStringLiteral("tr_play_match"));
  ASSERT_NE(play, nullptr) << "the final offers no play";
  EXPECT_EQ(labels("tr_round_title"), QStringList{QStringLiteral("R1")});
  client.shot(QStringLiteral("tournament_bracket_sheet"));
  // The final is entered from the sheet, where the user sees its button.
  JourneyClient::click(play);
  auto* notice = JourneyClient::waitFor<QDialog>(QStringLiteral("mmAgeDialog"));
  ASSERT_NE(notice, nullptr) << "the first match asks the notice";
  JourneyClient::click(notice->findChild<QPushButton*>(QStringLiteral("mmAgeDialog_1")));
  QWidget* matchLayer = JourneyClient::waitFor(QStringLiteral("fullScreenLayer"));
  ASSERT_NE(matchLayer, nullptr) << "no match page";
  // The notice's window closed: the desktop gives the main window the keys back.
  matchLayer->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(matchLayer->window()));
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().inMatch(); }));
  const QString room = VoiceSession::instance().channelId();
  ASSERT_TRUE(room.startsWith(QLatin1String("mm:")));
  // The friend, called by "TOURNAMENT_MATCH", joins the match room the press
  // opened, as his prompt's join does.
  ASSERT_EQ(friendHttp.post(QStringLiteral("/matchmaking/join"), QJsonObject{{"matchId", room.mid(3)}}).status, 200);

  // The game is played on the wire.
  RawGameClient mine(QStringLiteral("tictactoe"), room, client.account().token);
  RawGameClient theirs(QStringLiteral("tictactoe"), room, secondDemoAccount(client.account()).token);
  mine.start();
  theirs.start();
  playTo(mine, theirs, friendName);
  ASSERT_TRUE(JourneyClient::settle([&] {
    return friendHttp.get(QStringLiteral("/tournaments/get"), QUrlQuery{{"id", QString::number(id)}})
               .object().value("champion").toString() == me;
  }));

  // The finished game shows its result over the board: Escape closes the page.
  QWidget* layer = JourneyClient::find(QStringLiteral("fullScreenLayer"));
  ASSERT_NE(layer, nullptr);
  QTest::keyClick(layer, Qt::Key_Escape);
  ASSERT_TRUE(JourneyClient::settle([] { return !VoiceSession::instance().inMatch(); }));
  ASSERT_NE(JourneyClient::find(QStringLiteral("bracket_sheet")), nullptr) << "the sheet is under the game";
  // The played final changed the bracket: the sheet that comes back reads it again.
  ASSERT_TRUE(JourneyClient::settle([&] { return labels("tr_champion") == QStringList{L10n::t(QStringLiteral("tr_champion")) + QStringLiteral(": ") + me}; }))
      << "the bracket the game returned to does not name the champion";
  QWidget* sheet = JourneyClient::find(QStringLiteral("bottomSheet"));
  ASSERT_NE(sheet, nullptr);
  // The keys are back on the sheet the game was opened from.
  EXPECT_TRUE(JourneyClient::settle([&] { return QApplication::focusWidget() && sheet->isAncestorOf(QApplication::focusWidget()); }))
      << "the focus is on " << focusName().toStdString();
  QTest::keyClick(sheet, Qt::Key_Escape);
  // The sheet closed: the keys are back on the page it was opened from, not
  // on its back arrow, where Enter would leave the page.
  QWidget* tournaments = JourneyClient::find(QStringLiteral("tournaments_page"));
  EXPECT_TRUE(JourneyClient::settle([&] {
    QWidget* now = QApplication::focusWidget();
    return now && tournaments->isAncestorOf(now) && now->objectName() != QLatin1String("app_bar_back");
  })) << "the focus is on " << focusName().toStdString();
  ASSERT_TRUE(JourneyClient::settle([&] {
    const QStringList lines = labels("tr_card_line");
    return lines.size() == 1 && lines.first().endsWith(QStringLiteral("🏆 ") + me);
  })) << "the list does not show the champion";
}
