/*
 * Checks the tournament helpers on plain values, then drives the tournaments page and its create
 * dialog against canned replies. The helper tests cover status keys, card lines, reward parsing,
 * bracket columns and what a viewer may do with a match. The page tests open a route carrying a
 * guild id, wait for the load, and read the cards, the empty notice or the requests the service
 * recorded. Creating runs from the toolbar button through a separate top-level dialog to a POST,
 * and then to a fresh GET of the list.
 */
#include "features/games/tournaments/presentation/tournaments_page.h"

#include "core/app_kernel/l10n.h"
#include "features/games/gamehub/game_hub_test_env.h"
#include "features/games/tournaments/domain/tournament_view.h"
#include "features/home/shell/presentation/controllers/shell_ports.h"
#include "support/client_replies.h"

#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// The defaults describe a match still to be played: pending, with no room and no winner.
QJsonObject bracketMatch(const char* a, const char* b, const char* status = "pending", const char* room = "",
                         const char* winner = "") {
  return QJsonObject{{"round", 1}, {"slot", 0}, {"a", a}, {"b", b}, {"status", status}, {"room", room}, {"winner", winner}};
}

// The dialog is a window of its own, so it is searched for among the top-level widgets and not
// under the page. Hidden ones are skipped, so a dialog that has closed but is not yet destroyed
// counts as gone; the tests wait on null for that.
QDialog* shownDialog(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* d = qobject_cast<QDialog*>(w);
    if (d && d->isVisible() && d->objectName() == QLatin1String(name)) return d;
  }
  return nullptr;
}

class TournamentsPageTest : public GameHubPageEnv {};

}  // namespace

TEST(TournamentView, StatusCardLineAndReward) {
  EXPECT_EQ(tournamentStatusKey("open"), "tr_status_open");
  EXPECT_EQ(tournamentStatusKey("live"), "tr_status_live");
  // A status that is neither open nor live reads as done.
  EXPECT_EQ(tournamentStatusKey("cancelled"), "tr_status_done");
  EXPECT_EQ(tournamentCardLine(QJsonObject{{"players", 4}}, "Chess", "Open"), "Chess · Open · 4👥");
  // An empty champion is treated like a missing one, so no trophy part is added.
  EXPECT_EQ(tournamentCardLine(QJsonObject{{"players", 4}, {"champion", ""}}, "Chess", "Open"), "Chess · Open · 4👥");
  EXPECT_EQ(tournamentCardLine(QJsonObject{{"players", 2}, {"champion", "ann"}}, "Chess", "Done"),
            "Chess · Done · 2👥 · 🏆 ann");
  struct Case {
    const char* text;
    qint64 reward;
  };
  // The whole trimmed text must be an integer, otherwise the reward is 0: "  12  " gives 12, while
  // "12a" and "1.5" give 0. Signs are accepted, and a negative value passes through unchanged.
  const Case cases[] = {{"abc", 0}, {"", 0}, {"-5", -5}, {"  12  ", 12}, {"+7", 7}, {"1.5", 0}, {"12a", 0}};
  for (const Case& c : cases) EXPECT_EQ(tournamentReward(c.text), c.reward) << c.text;
}

// One column for each of the rounds, played or not; a wrong count is held to
// what a bracket can have.
TEST(TournamentView, TheBracketDrawsAColumnForEachRound) {
  const QJsonArray matches{QJsonObject{{"round", 1}}, QJsonObject{{"round", 2}}};
  struct Case {
    QJsonValue rounds;
    QJsonArray matches;
    int columns;
  };
  // The count comes from the rounds field and not from the matches: 4 rounds give 4 columns though
  // the matches reach only round 2, and a missing field gives 0 despite them. The upper bound is
  // 64.
  const QList<Case> cases{
      {2, matches, 2},
      {4, matches, 4},
      {3, QJsonArray{}, 3},
      {0, matches, 0},
      {QJsonValue(), matches, 0},
      {1000000, matches, 64},
      {-4, matches, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bracketColumnCount(QJsonObject{{"rounds", c.rounds}, {"matches", c.matches}}), c.columns)
        << c.rounds.toDouble();
  }
}

TEST(TournamentView, WatchBeatsPlayAndPlayNeedsBothSidesAndNoRoom) {
  using A = BracketMatchAction;
  struct Case {
    const char* name;
    QJsonObject match;
    const char* game;
    A action;
  };
  // The viewer is bob throughout. A room leads to watching, whoever plays; without one, bob may
  // play if he is on either side, both sides are filled and the match is pending. Battleship with
  // a room offers neither.
  const QList<Case> cases{
      {"a running room is watched", bracketMatch("bob", "cem", "pending", "mm:1"), "chess", A::watch},
      {"even by its player", bracketMatch("Bob", "cem", "pending", "mm:1"), "chess", A::watch},
      {"battleship is never watched", bracketMatch("ann", "cem", "pending", "mm:1"), "battleship", A::none},
      {"nor played once it has a room", bracketMatch("bob", "cem", "pending", "mm:1"), "battleship", A::none},
      {"the player plays, in any case", bracketMatch("BOB", "cem"), "chess", A::play},
      {"a bye is never played", bracketMatch("bob", ""), "chess", A::none},
      {"another's match", bracketMatch("ann", "cem"), "chess", A::none},
      {"a decided match", bracketMatch("bob", "cem", "done"), "chess", A::none},
  };
  for (const Case& c : cases) EXPECT_EQ(bracketMatchAction(c.match, c.game, "bob"), c.action) << c.name;
  // Unlike the check for who may play, the winner is matched by exact case, so two names that
  // differ only in case cannot both be shown as winners.
  const QJsonObject won = bracketMatch("Alice", "alice", "done", "", "Alice");
  EXPECT_TRUE(bracketSideWon(won, "Alice"));
  EXPECT_FALSE(bracketSideWon(won, "alice"));
  // An empty side equals the empty winner of an undecided match, and must still not count as
  // having won.
  EXPECT_FALSE(bracketSideWon(bracketMatch("", "x"), ""));
}

TEST_F(TournamentsPageTest, OnlyTheRoutesManageFlagOffersCreating) {
  EXPECT_TRUE(routeOffered(appShellPorts(), "/tournaments/g1"));
  service.on("GET", "/tournaments", FakeReply::json(QJsonObject{{"tournaments", QJsonArray{}}}));
  struct Case {
    const char* location;
    bool create;
  };
  // Only the exact value 1 turns creating on; "true" does not.
  const Case cases[] = {{"/tournaments/g1?manage=1", true}, {"/tournaments/g1", false}, {"/tournaments/g1?manage=true", false}};
  for (const Case& c : cases) {
    auto* list = open<TournamentsPage>(QString::fromLatin1(c.location));
    ASSERT_NE(list, nullptr) << c.location;
    ASSERT_TRUE(spinUntil([&] { return !list->loading(); }));
    EXPECT_EQ(page->findChild<QToolButton*>("tr_create") != nullptr, c.create) << c.location;
    EXPECT_EQ(texts("tr_empty"), QStringList({t("tr_create")})) << c.location;
    // The guild id is taken from the path, without the query part, and sent on as a parameter.
    EXPECT_EQ(service.last("GET", "/tournaments")->query.queryItemValue("guildId"), "g1");
  }
}

TEST_F(TournamentsPageTest, CardsShowTheirLineAndARefusalEmptiesTheList) {
  // The first game has no title here, so its id is shown as it is, while chess gets its translated
  // title. The unknown status "x" falls back to done.
  service.on("GET", "/tournaments",
             FakeReply::json(QJsonObject{{"tournaments", QJsonArray{QJsonObject{{"id", 1}, {"name", "Cup"}, {"game", "okey"},
                                                                                {"status", "live"}, {"players", 8}},
                                                                    QJsonObject{{"id", 2}, {"name", "Old"}, {"game", "chess"},
                                                                                {"status", "x"}, {"players", 2},
                                                                                {"champion", "ann"}}}}}));
  auto* list = open<TournamentsPage>("/tournaments/g1");
  ASSERT_TRUE(spinUntil([&] { return !list->loading(); }));
  EXPECT_EQ(texts("tr_card_name"), QStringList({"Cup", "Old"}));
  EXPECT_EQ(texts("tr_card_line"), QStringList({"okey · " + t("tr_status_live") + " · 8👥",
                                                t("chess_title") + " · " + t("tr_status_done") + " · 2👥 · 🏆 ann"}));
  service.on("GET", "/tournaments", FakeReply::error("no permission", 403));
  list->load();
  // Waits on the list itself: a refusal is an answer, and it must clear the two cards.
  ASSERT_TRUE(spinUntil([&] { return list->tournaments().isEmpty(); }));
  EXPECT_EQ(texts("tr_empty"), QStringList({t("tr_create")}));
  // A transport failure keeps the list.
  service.on("GET", "/tournaments", FakeReply::json(QJsonObject{{"tournaments", QJsonArray{QJsonObject{{"id", 3}}}}}));
  list->load();
  ASSERT_TRUE(spinUntil([&] { return list->tournaments().size() == 1; }));
  service.on("GET", "/tournaments", FakeReply::dropped());
  // A kept list looks the same before and after, so waiting on it would prove nothing. Wait
  // instead for the request to arrive, then for the client to finish with it.
  const int before = service.count("GET", "/tournaments");
  list->load();
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/tournaments") > before; }));
  ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider), 8000));
  QApplication::processEvents();
  EXPECT_EQ(list->tournaments().size(), 1);
}

TEST_F(TournamentsPageTest, TheCreateDialogSendsItsValuesAndABlankNameNothing) {
  service.on("GET", "/tournaments", FakeReply::json(QJsonObject{{"tournaments", QJsonArray{}}}));
  service.on("POST", "/tournaments/create", FakeReply::json(QJsonObject{{"ok", true}}));
  auto* list = open<TournamentsPage>("/tournaments/g1?manage=1");
  page->resize(820, 560);
  page->show();
  ASSERT_TRUE(spinUntil([&] { return !list->loading(); }));
  struct Case {
    const char* name;
    const char* reward;
    int game;
    bool confirm;
    bool sent;
  };
  // Index 6 in the game box is connect4 and index 0 is chess. Two cases must send nothing: a name
  // of blanks, even when confirmed, and a good name that is cancelled.
  const Case cases[] = {{"  Spring Cup  ", " 12 ", 6, true, true},
                        {"   ", "5", 0, true, false},
                        {"Cup", "5", 0, false, false},
                        {"Letters", "abc", 0, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both counts are taken for each case, since the service log keeps growing over the loop.
    const int before = service.count("POST", "/tournaments/create");
    const int loads = service.count("GET", "/tournaments");
    page->findChild<QToolButton*>("tr_create")->click();
    ASSERT_TRUE(spinUntil([] { return shownDialog("tr_create_dialog") != nullptr; }));
    QDialog* dialog = shownDialog("tr_create_dialog");
    // Each dialog must start from its defaults; the second one would show connect4 and 12 if the
    // first case's input were carried over.
    EXPECT_EQ(dialog->findChild<QComboBox*>("tr_game")->currentData().toString(), "chess");
    EXPECT_EQ(dialog->findChild<QLineEdit*>("tr_reward")->text(), "0");
    dialog->findChild<QLineEdit*>("tr_name")->setText(c.name);
    dialog->findChild<QLineEdit*>("tr_reward")->setText(c.reward);
    dialog->findChild<QComboBox*>("tr_game")->setCurrentIndex(c.game);
    dialog->findChild<QPushButton*>(c.confirm ? "tr_create_confirm" : "tr_create_cancel")->click();
    // The dialog closes in every case, including the confirmed blank name.
    ASSERT_TRUE(spinUntil([] { return shownDialog("tr_create_dialog") == nullptr; }));
    if (!c.sent) {
      // Give a request sent by mistake the chance to go out before the count is compared.
      QApplication::processEvents();
      EXPECT_EQ(service.count("POST", "/tournaments/create"), before);
      continue;
    }
    // The reload comes after the create, so once it is seen the last POST is the one from this
    // case.
    ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/tournaments") == loads + 1; })) << "a create reloads";
    const QJsonObject body = service.last("POST", "/tournaments/create")->jsonObject();
    EXPECT_EQ(body.value("guildId").toString(), "g1");
    EXPECT_EQ(body.value("name").toString(), QString::fromLatin1(c.name).trimmed());
    EXPECT_EQ(body.value("game").toString(), c.game == 6 ? "connect4" : "chess");
    // The text goes through the same parsing as above: " 12 " is sent as 12 and "abc" as 0.
    EXPECT_EQ(body.value("reward").toInteger(), tournamentReward(c.reward));
  }
}
