// The spy game page in the shared frame against the stand-in's spy room over
// loopback, on virtual time: four players on controllers of their own, and
// the page opened as whichever of them (or a watcher) a case needs.
#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "core/game_slot/channel_game_slot.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "features/games/platform/presentation/activity_game_panel.h"
#include "features/games/platform/presentation/game_entry_panel.h"
#include "features/games/matchmaking/presentation/mm_game_catalog.h"
#include "features/games/spyfall/domain/sp_locations.h"
#include "features/games/spyfall/presentation/controllers/spyfall_controller.h"
#include "features/games/spyfall/presentation/spyfall_page.h"
#include "shared/a11y/accessible_kit.h"
#include "shared/view_shots.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/fake_service.h"
#include "support/game_page_fixture.h"
#include "support/game_server.h"
#include "support/spyfall_room.h"
#include "support/test_async.h"
#include "support/user_click.h"
#include "support/voice_session_as.h"

#include <QAccessible>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <functional>
#include <map>

namespace tavrune {
namespace {

using testing::spinUntil;
using testing::SpyfallRoomRules;

// The controllers, the page and the rules lookup must all name this same room, or they would not
// meet in one game.
const QString kSpyfallRoom = QStringLiteral("vc-spyfall");

// Fixture for one spy game seen from several sides. deal() seats four players on controllers held
// in `clients` and starts the round. openPageAs() then puts the page under test beside them as any
// user, so a seated user can have a controller and a page at once. Cases move the game through the
// page's widgets, through client() or by advancing virtual time, wait for the phase with
// waitPhase(), and read the truth from the room's own rules through spy(), agent() and rules().
class SpyfallPageTest : public testing::GamePageTest<SpyfallPage> {
 protected:
  void SetUp() override {
    GamePageTest::SetUp();
    registerSpyfallGame();
    for (const auto& [name, token] : kUsers) voices[name] = signUp(server, token, name);
  }
  // Ends the controllers while the voice sessions they were built on are still held in `voices`.
  void dropPlayers() override { clients.clear(); }

  // alice, Bob, cid and dan seated; the cards are on the table.
  void deal() {
    // The seating order is spelled out because `clients` is a sorted map, where "Bob" comes before
    // "alice".
    for (const char* name : {"alice", "Bob", "cid", "dan"}) {
      const QString user = QString::fromLatin1(name);
      const QString token = kUsers.at(user);
      clients[user] = startedPlayer<SpyfallController>(*voices.at(user), kSpyfallRoom, token);
      // Each player must be seen as seated before the next one connects, so the joining order is
      // the same on every run. The second pass, for example, waits until Bob's own snapshot lists
      // two players.
      ASSERT_TRUE(spinUntil([&] { return clients[user]->state().joined.size() == static_cast<int>(clients.size()); }));
    }
    clients.at("Bob")->requestStart();
    ASSERT_TRUE(waitPhase("reveal"));
  }
  // Valid only once the room exists on the server, since the result of the lookup is dereferenced
  // unchecked. openPageAs() tests the lookup first for that reason.
  SpyfallRoomRules& rules() const { return *static_cast<SpyfallRoomRules*>(server.rules(kSpyfallRoom)); }
  // Read it after deal(), because the spy belongs to the round that was dealt.
  QString spy() const { return rules().spy(); }
  // A seated player who is not the spy, the first or the second.
  QString agent(int which = 0) const {
    // `which` counts down only on players who are not the spy, as the name test comes first. With
    // Bob as the spy, agent(0) is alice and agent(1) is cid. There are three agents, so `which` of
    // 3 or more gives an empty name.
    for (const char* name : {"alice", "Bob", "cid", "dan"}) {
      if (QString::fromLatin1(name) != spy() && which-- == 0) return QString::fromLatin1(name);
    }
    return QString();
  }
  // Only players that deal() or the case itself put into `clients` can be asked for. eve has a
  // voice session but no controller, so at() would throw for her.
  SpyfallController& client(const QString& name) { return *clients.at(name); }
  void openPageAs(const QString& name, QWidget* host = nullptr) {
    // Only one page is under test at a time; the former one goes before the token changes hands.
    delete page;
    // The token and the voice session below must name the same user, and the token has to be in
    // place before the page is built.
    SecureTokenStore::setCurrentToken(kUsers.at(name));
    page = new SpyfallPage(*voices.at(name), kSpyfallRoom, host ? host : window());
    page->resize((host ? host : window())->size());
    page->show();
    // The room must exist before rules() may be used, hence the order of the tests. The revision
    // must be above zero so that a phase the page merely starts with is not taken for one the
    // server sent.
    ASSERT_TRUE(spinUntil([&] {
      return server.rules(kSpyfallRoom) && page->spyfall().stateRevision() > 0 &&
             page->spyfall().state().phase == rules().phase();
    }));
    settle();
  }
  bool waitPhase(const char* phase) {
    // Every controller has to arrive, and the page too if there is one, so a case may read any
    // viewer's state right after. With no controllers only the page counts.
    const bool ok = spinUntil([&] {
      for (const auto& [name, c] : clients) {
        if (c->state().phase != QLatin1String(phase)) return false;
      }
      return !page || page->spyfall().state().phase == QLatin1String(phase);
    });
    settle();
    // The result is returned, not asserted here, so that the ASSERT_TRUE in the caller ends the
    // test itself; inside a helper it would only leave the helper.
    return ok;
  }
  // From the cards to the questioning, on the room's clock.
  bool toQuestions() {
    // Nobody acts to end the reveal; the room's timer does, so the whole reveal time has to pass.
    advance(SpyfallRoomRules::kRevealMs);
    return waitPhase("question");
  }
  // Everyone names `suspect`; the suspect names the first other player.
  void everyoneVotes(const QString& suspect) {
    // The room refuses a vote for oneself, so the suspect needs another target: alice, or Bob if
    // the suspect is alice. With four players that makes three votes to one. Nothing is awaited
    // here; the caller waits for the phase that follows.
    for (const auto& [name, c] : clients) {
      if (name == suspect) {
        c->vote(name == QLatin1String("alice") ? QStringLiteral("Bob") : QStringLiteral("alice"));
      } else {
        c->vote(suspect);
      }
    }
  }
  // The row on show (one the page replaced may wait for its deletion).
  GameVoteChipRow* voteRow() const {
    for (GameVoteChipRow* row : page->findChildren<GameVoteChipRow*>("spyfallVoteChips")) {
      // Visibility is asked relative to the page, so the answer does not depend on whether the
      // page's window is itself on screen.
      if (row->isVisibleTo(page)) return row;
    }
    return nullptr;
  }
  QStringList voteNames() const { return voteRow() ? voteRow()->names() : QStringList{}; }
  std::optional<GameVoteChip> chipOf(const QString& name) const {
    // Empty both when no row is shown and when the row has no chip for the name, as for the
    // viewer's own name.
    return voteRow() ? voteRow()->chip(name) : std::nullopt;
  }
  bool abstainMarked() const { return voteRow() && voteRow()->trailingMarked(); }
  // Presses a chip where the user sees it.
  void pressChip(const QString& name) const {
    ASSERT_NE(voteRow(), nullptr);
    // The chips are areas of one row widget, not buttons, so the press is aimed at the chip's
    // rectangle.
    EXPECT_TRUE(testing::pressAsUser(voteRow(), {.part = voteRow()->chipRect(name)}));
  }
  void pressAbstain() const {
    ASSERT_NE(voteRow(), nullptr);
    EXPECT_TRUE(testing::pressAsUser(voteRow(), {.part = voteRow()->trailingRect()}));
  }
  // Taps a chip of the open picker and lets the sheet slide away.
  void pickInSheet(int loc) {
    BottomSheet* sheet = page->guessSheet();
    ASSERT_NE(sheet, nullptr);
    QPushButton* chip = nullptr;
    for (QPushButton* c : sheet->findChildren<QPushButton*>("spyfallGuessChip")) {
      // Chips are told apart by the place's index in their "loc" property, so the lookup does not
      // depend on the language or the order of the chips.
      if (c->property("loc").toInt() == loc) chip = c;
    }
    ASSERT_NE(chip, nullptr);
    chip->click();
    closeSheet();
    ASSERT_EQ(page->guessSheet(), nullptr);
  }
  // Lets a closing sheet slide away and go.
  void closeSheet() {
    // Waits at most ten steps of 100 ms, one second of virtual time. settle() after each step lets
    // the page drop the sheet. If it is still there afterwards the loop just ends, so callers
    // check guessSheet() themselves.
    for (int i = 0; i < 10 && page->guessSheet(); ++i) {
      advance(100);
      settle();
    }
  }
  void openSheet() {
    in<QPushButton>("spyfallGuess")->click();
    settle();
    // Gives the sheet time to slide in before its chips are used.
    advance(400);
    ASSERT_NE(page->guessSheet(), nullptr);
    // One chip for each of the 20 places, the same number as the tags on the board.
    EXPECT_EQ(page->guessSheet()->findChildren<QPushButton*>("spyfallGuessChip").size(), 20);
  }

  // deal() seats the first four only. eve gets a token and a voice session like the rest but never
  // a seat from deal(), which makes her the watcher.
  const std::map<QString, QString> kUsers{
      {"alice", "tok-a"}, {"Bob", "tok-b"}, {"cid", "tok-c"}, {"dan", "tok-d"}, {"eve", "tok-e"}};
  // The factory makes the spy rules for a room of this game; rules() relies on that when it casts.
  testing::GameServer server{service, QString::fromLatin1(testing::kSpyfallGameKey),
                             [](const testing::GameRoomEnv& env) { return std::make_unique<SpyfallRoomRules>(env); }};
  std::map<QString, std::unique_ptr<VoiceSession>> voices;
  // Declared after `voices` and `server`, so it is destroyed before them: each controller was
  // built on a voice session from that map.
  std::map<QString, std::unique_ptr<SpyfallController>> clients;
};

// The lobby of the spy game: its prompt and range, and a start that waits
// for three.
TEST_F(SpyfallPageTest, TheLobbyStartsWithThree) {
  openPageAs("alice");
  // Nothing here asks for a seat: opening the page in the lobby is enough to join.
  ASSERT_TRUE(spinUntil([&] { return page->spyfall().amJoined(); }));
  settle();
  EXPECT_EQ(textOf("gameRoomLobbyPrompt"), L10n::t("sp_lobby_prompt"));
  EXPECT_TRUE(textOf("gameRoomPlayersHeader").contains(QStringLiteral("(3-8)")));
  EXPECT_FALSE(in<QPushButton>("gameRoomStart")->isEnabled());
  EXPECT_EQ(textOf("gameRoomNeed"), L10n::t("sp_need_players"));
  for (const char* name : {"Bob", "cid"}) {
    const QString token = kUsers.at(QString::fromLatin1(name));
    // The token is captured by value, because the controller keeps the function beyond this turn
    // of the loop.
    auto c = std::make_unique<SpyfallController>(*voices.at(QString::fromLatin1(name)), kSpyfallRoom,
                                                 [token]() -> std::optional<QString> { return token; });
    c->start();
    clients[QString::fromLatin1(name)] = std::move(c);
  }
  // The page's own seat is the third, next to the two controllers.
  ASSERT_TRUE(spinUntil([&] { return page->spyfall().state().joined.size() == 3; }));
  settle();
  ASSERT_TRUE(in<QPushButton>("gameRoomStart")->isEnabled());
  EXPECT_EQ(in("gameRoomNeed"), nullptr);
  in<QPushButton>("gameRoomStart")->click();
  ASSERT_TRUE(waitPhase("reveal"));
  EXPECT_EQ(page->spyfall().state().players.size(), 3);
}

// An agent's game to its end: the card, the board, the clock, a vote that is
// changed on the way, the caught spy's wrong guess, and each viewer's share.
TEST_F(SpyfallPageTest, AnAgentCatchesTheSpyWhoGuessesWrong) {
  deal();
  // Has to follow deal(), as there is no spy to leave out before the cards are dealt.
  const QString me = agent();
  openPageAs(me);
  const SpLocation& place = spLocationsFor("en").at(rules().location());
  EXPECT_EQ(textOf("spyfallPhaseTitle"), L10n::t("sp_your_card"));
  EXPECT_EQ(textOf("spyfallLocationPill"), QStringLiteral("📍  ") + place.name);
  EXPECT_EQ(textOf("spyfallRole"), L10n::t("sp_your_role") + QStringLiteral(": ") + page->spyfall().myRole());
  EXPECT_TRUE(place.roles.contains(page->spyfall().myRole()));
  EXPECT_EQ(textOf("spyfallCardHint"), L10n::t("sp_agent_hint"));
  EXPECT_EQ(textOf("gameRoomPill"), QStringLiteral("⏱ 0:10"));
  // Only the spy is told so; only agents hold the place; nobody is told the spy.
  for (const auto& [name, c] : clients) {
    SCOPED_TRACE(name.toStdString());
    const bool isSpy = name == spy();
    EXPECT_EQ(c->amSpy(), isSpy);
    // Snapshots differ by viewer. The spy's has -1 for both place and role, yet haveCard() is
    // still true for the spy, so a missing place alone does not mean a missing card.
    EXPECT_EQ(c->state().loc, isSpy ? -1 : rules().location());
    EXPECT_EQ(c->state().role >= 0, !isSpy);
    EXPECT_TRUE(c->haveCard());
    EXPECT_EQ(c->state().endSpy, QString());
    EXPECT_EQ(c->state().endLoc, -1);
  }

  ASSERT_TRUE(toQuestions());
  EXPECT_EQ(textOf("spyfallPhaseTitle"), L10n::t("sp_question_title"));
  EXPECT_EQ(in("spyfallCardHint"), nullptr);
  EXPECT_EQ(in("spyfallGuess"), nullptr);
  const QList<QLabel*> tags = page->findChildren<QLabel*>("spyfallBoardTag");
  ASSERT_EQ(tags.size(), 20);
  // The index of a tag is the index of its place, so exactly one of the 20 is marked as the
  // agent's own.
  for (int i = 0; i < tags.size(); ++i) EXPECT_EQ(tags.at(i)->property("own").toBool(), i == rules().location()) << i;
  // Leaves 125 seconds on the clock. The questioning lasts 480 s, so this advances 355 s and the
  // pill reads 2:05.
  advance((SpyfallRoomRules::kQuestionMs / 1000 - 125) * 1000);
  EXPECT_EQ(textOf("gameRoomPill"), QStringLiteral("⏱ 2:05"));
  // An agent cannot guess; nobody votes before the vote.
  const int refused = static_cast<int>(server.refusals().size());
  client(me).spyGuess(rules().location());
  client(me).vote(spy());
  ASSERT_TRUE(spinUntil([&] { return server.refusals().size() == refused + 2; }));

  in<QPushButton>("spyfallCallVote")->click();
  ASSERT_TRUE(waitPhase("vote"));
  // Four players less the viewer, who gets no chip.
  EXPECT_EQ(voteNames().size(), 3);
  EXPECT_FALSE(chipOf(me));
  ASSERT_TRUE(chipOf(spy()));
  pressChip(spy());
  // myVote() has three answers: nothing while no vote is cast, an empty name for an abstention,
  // and otherwise the player named.
  ASSERT_TRUE(spinUntil([&] { return page->spyfall().myVote() == std::optional<QString>(spy()); }));
  settle();
  EXPECT_TRUE(chipOf(spy())->marked);
  EXPECT_EQ(chipOf(spy())->count, 1);
  EXPECT_EQ(textOf("spyfallVotedCount"), L10n::t("kam_voted") + QStringLiteral(": 1/4"));
  // Changing the vote to an abstention, which counts as a vote.
  pressAbstain();
  ASSERT_TRUE(spinUntil([&] { return page->spyfall().myVote() == std::optional<QString>(QString()); }));
  settle();
  EXPECT_TRUE(abstainMarked());
  EXPECT_FALSE(chipOf(spy())->marked);
  // The earlier vote is moved, not added to: the spy's chip falls from 1 to 0 while the total
  // stays at 1 of 4.
  EXPECT_EQ(chipOf(spy())->count, 0);
  EXPECT_EQ(textOf("spyfallVotedCount"), L10n::t("kam_voted") + QStringLiteral(": 1/4"));
  client(me).vote(me);  // refused: not yourself
  ASSERT_TRUE(spinUntil([&] { return server.refusals().size() == refused + 3; }));

  // Replaces the page's abstention as well, since `me` also votes through a controller. Once all
  // four have named a player the vote ends without its time running out.
  everyoneVotes(spy());
  ASSERT_TRUE(waitPhase("spyGuess"));
  EXPECT_EQ(textOf("spyfallCaughtWaiting"), spy() + QStringLiteral(" — ") + L10n::t("sp_caught_waiting"));
  EXPECT_EQ(in("spyfallGuess"), nullptr);
  EXPECT_TRUE(page->spyfall().state().accusedWasSpy);
  // Wrong for every deal and still a valid index: the remainder turns 19 + 1 into 0.
  client(spy()).spyGuess((rules().location() + 1) % 20);
  ASSERT_TRUE(waitPhase("end"));
  EXPECT_EQ(textOf("spyfallWinPill"), L10n::t("sp_win_agents"));
  EXPECT_EQ(in("spyfallEndIcon")->property("glyph").toString(), QStringLiteral("verified_user"));
  EXPECT_EQ(textOf("spyfallSpyWas"), QStringLiteral("🕵  ") + L10n::t("sp_spy_was") + QStringLiteral(": ") + spy());
  EXPECT_EQ(textOf("spyfallLocationWas"),
            QStringLiteral("📍  ") + L10n::t("sp_location_was") + QStringLiteral(": ") + place.name);
  EXPECT_EQ(textOf("spyfallGuessLine"), L10n::t("sp_spy_guessed_wrong"));
  // The end is the first phase in which all viewers learn who the spy was; before it endSpy was
  // empty for everyone.
  for (const auto& [name, c] : clients) EXPECT_EQ(c->state().endSpy, spy()) << name.toStdString();
  in<QPushButton>("spyfallPlayAgain")->click();
  ASSERT_TRUE(waitPhase("lobby"));
}

// The spy's view: the card, both buttons, and, caught, a right guess made
// through the picker.
TEST_F(SpyfallPageTest, TheCaughtSpyNamesThePlaceThroughThePicker) {
  deal();
  openPageAs(spy());
  EXPECT_EQ(textOf("spyfallSpyPill"), QStringLiteral("🕵  ") + L10n::t("sp_you_are_spy"));
  EXPECT_EQ(textOf("spyfallCardHint"), L10n::t("sp_spy_hint"));
  EXPECT_EQ(in("spyfallRole"), nullptr);
  ASSERT_TRUE(toQuestions());
  EXPECT_NE(in("spyfallCallVote"), nullptr);
  EXPECT_NE(in("spyfallGuess"), nullptr);
  // The spy sees the same board, but no tag may be marked, as the page has no place to mark.
  for (QLabel* tag : page->findChildren<QLabel*>("spyfallBoardTag")) EXPECT_FALSE(tag->property("own").toBool());
  client(agent()).callVote();
  ASSERT_TRUE(waitPhase("vote"));
  // The spy may guess during the questions and again once caught, but not while the vote is open.
  EXPECT_EQ(in("spyfallGuess"), nullptr);
  everyoneVotes(spy());
  ASSERT_TRUE(waitPhase("spyGuess"));
  EXPECT_EQ(textOf("spyfallCaughtPill"), L10n::t("sp_caught_guess"));
  openSheet();
  pickInSheet(rules().location());
  ASSERT_TRUE(waitPhase("end"));
  // The one choice in the picker must reach the server as a single frame.
  ASSERT_EQ(server.count("spyGuess"), 1);
  EXPECT_EQ(textOf("spyfallWinPill"), L10n::t("sp_win_spy"));
  EXPECT_EQ(in("spyfallEndIcon")->property("glyph").toString(), QStringLiteral("visibility_off"));
  EXPECT_EQ(textOf("spyfallGuessLine"), L10n::t("sp_spy_guessed_right"));
}

// A choice made after the game moved on, or no choice, sends nothing.
TEST_F(SpyfallPageTest, ThePickerSendsOnlyWhileTheSpyMayStillGuess) {
  deal();
  openPageAs(spy());
  ASSERT_TRUE(toQuestions());
  openSheet();
  // The game moves on behind the open picker, called by another player, so the page gets the new
  // phase from a snapshot and not from its own button.
  client(agent()).callVote();
  ASSERT_TRUE(waitPhase("vote"));
  ASSERT_NE(page->guessSheet(), nullptr) << "the picker stays up across snapshots";
  // The right place is chosen on purpose: had it been sent and accepted, the spy would have won by
  // it.
  pickInSheet(rules().location());
  // Time for a delayed send to show up before the count is taken.
  advance(500);
  EXPECT_EQ(server.count("spyGuess"), 0);

  everyoneVotes(agent());  // no majority for anyone but an agent: the agent is out
  ASSERT_TRUE(waitPhase("end"));
  EXPECT_EQ(textOf("spyfallWinPill"), L10n::t("sp_win_spy"));
  EXPECT_EQ(in("spyfallGuessLine"), nullptr) << "no guess and an agent accused: no guess line";
}

// Closing the picker is not a guess, and it does not stop the room's clock: the spy can still
// answer until the time is up, and then the agents win. The end line for silence is a different
// one from the line for a wrong guess.
TEST_F(SpyfallPageTest, ADismissedPickerSendsNothingAndASilentSpyLoses) {
  deal();
  openPageAs(spy());
  ASSERT_TRUE(toQuestions());
  client(agent()).callVote();
  ASSERT_TRUE(waitPhase("vote"));
  everyoneVotes(spy());
  ASSERT_TRUE(waitPhase("spyGuess"));
  openSheet();
  page->guessSheet()->dismiss();
  closeSheet();
  EXPECT_EQ(page->guessSheet(), nullptr);
  EXPECT_EQ(server.count("spyGuess"), 0);
  advance(SpyfallRoomRules::kSpyGuessMs);
  ASSERT_TRUE(waitPhase("end"));
  EXPECT_EQ(textOf("spyfallWinPill"), L10n::t("sp_win_agents"));
  EXPECT_EQ(textOf("spyfallGuessLine"), L10n::t("sp_spy_silent"));
}

// A vote that accuses nobody gives back the questioning's time; once that
// has run out, the last vote without an accusation lets the spy win.
TEST_F(SpyfallPageTest, AVoteWithoutAnAccusationGoesBackToTheQuestions) {
  deal();
  openPageAs(agent());
  ASSERT_TRUE(toQuestions());
  // 100 of the 480 seconds are used up, so 380 remain, which is the 6:20 expected after the vote.
  advance(100'000);
  in<QPushButton>("spyfallCallVote")->click();
  ASSERT_TRUE(waitPhase("vote"));
  for (const auto& [name, c] : clients) c->vote(QString());
  ASSERT_TRUE(waitPhase("question"));
  EXPECT_EQ(textOf("gameRoomPill"), QStringLiteral("⏱ 6:20"));
  // Uses up exactly what is left. This time no one presses the button; the room opens the vote
  // itself.
  advance(380'000);
  ASSERT_TRUE(waitPhase("vote"));
  // Nobody votes, so the vote ends by its own timer. With no questioning time left to return to,
  // the game ends instead.
  advance(SpyfallRoomRules::kVoteMs);
  ASSERT_TRUE(waitPhase("end"));
  EXPECT_EQ(textOf("spyfallWinPill"), L10n::t("sp_win_spy"));
  EXPECT_EQ(in("spyfallGuessLine"), nullptr);
}

// A watcher sees that the game runs, never a card, the board or the vote.
TEST_F(SpyfallPageTest, AWatcherSeesNoCard) {
  deal();
  // eve arrives when the round is already running, so the page cannot seat her.
  openPageAs("eve");
  EXPECT_EQ(textOf("spyfallSpectating"), L10n::t("game_spectating") + QStringLiteral(" — ") + L10n::t("bt_join_next"));
  EXPECT_FALSE(page->spyfall().haveCard());
  EXPECT_EQ(page->spyfall().state().loc, -1);
  EXPECT_EQ(in("spyfallCard"), nullptr);
  ASSERT_TRUE(toQuestions());
  EXPECT_EQ(in("spyfallBoard"), nullptr);
  EXPECT_EQ(in("spyfallCallVote"), nullptr);
  client(agent()).callVote();
  ASSERT_TRUE(waitPhase("vote"));
  EXPECT_TRUE(voteNames().isEmpty());
  EXPECT_NE(in("spyfallSpectating"), nullptr);
}

// Snapshots the stand-in never sends, pushed to the page as they are.
TEST_F(SpyfallPageTest, OddSnapshotsShowWhatTheyHold) {
  // No deal() here: the page is the only connection and the room stays in the lobby. What the page
  // shows afterwards comes from the pushed frames alone.
  openPageAs("alice");
  const QString five = QStringLiteral(R"("players":["alice","Bob","cid","dan","eve"])");
  // One frame to push and what the page must show for it. `check` runs after the page has taken
  // the frame in.
  struct Case {
    const char* name;
    QString frame;
    std::function<void()> check;
  };
  // All cases run on one page in this order, so each also shows that nothing is left over from the
  // snapshot before it.
  const QList<Case> cases{
      {"no card dealt", QStringLiteral(R"({"t":"state","phase":"reveal",%1,"loc":-1})").arg(five),
       [&] {
         EXPECT_EQ(textOf("spyfallWaitingCard"), L10n::t("sp_waiting_card"));
         EXPECT_EQ(in("spyfallLocationPill"), nullptr);
       }},
      {"a place outside the table",
       QStringLiteral(R"({"t":"state","phase":"question",%1,"loc":25,"role":1})").arg(five),
       [&] {
         // Places run from 0 to 19, so 25 is treated like a card that has not come, even though a
         // role is given.
         EXPECT_EQ(textOf("spyfallWaitingCard"), L10n::t("sp_waiting_card"));
         for (QLabel* tag : page->findChildren<QLabel*>("spyfallBoardTag")) EXPECT_FALSE(tag->property("own").toBool());
         EXPECT_EQ(in("spyfallGuess"), nullptr);
       }},
      {"a role outside the place", QStringLiteral(R"({"t":"state","phase":"question",%1,"loc":2,"role":6})").arg(five),
       [&] {
         EXPECT_EQ(textOf("spyfallLocationPill"), QStringLiteral("📍  School"));
         // The place is still shown; only the role's name stays blank when its index is past the
         // end of that place's list.
         EXPECT_EQ(textOf("spyfallRole"), L10n::t("sp_your_role") + QStringLiteral(": "));
       }},
      {"five at the vote",
       QStringLiteral(R"({"t":"state","phase":"vote",%1,"loc":1,"role":0,"votes":{"Bob":"cid","dan":"cid","eve":""}})")
           .arg(five),
       [&] {
         // Five players less alice, the viewer.
         EXPECT_EQ(voteNames().size(), 4);
         ASSERT_NE(voteRow(), nullptr);
         EXPECT_TRUE(voteRow()->hasTrailing());
         EXPECT_EQ(chipOf("cid")->count, 2);
         EXPECT_EQ(chipOf("Bob")->count, 0);
         EXPECT_FALSE(abstainMarked());
         // The total counts entries in `votes`, three for five players; two of them name cid,
         // which gives that chip its 2.
         EXPECT_EQ(textOf("spyfallVotedCount"), L10n::t("kam_voted") + QStringLiteral(": 3/5"));
       }},
      {"an unknown winner and an unknown place",
       QStringLiteral(R"({"t":"state","phase":"end",%1,"winner":"?","endSpy":"Bob","endLoc":40})").arg(five),
       [&] {
         // A winner the page does not know is shown as a win for the spy, and a place outside the
         // table leaves the name after the colon blank.
         EXPECT_EQ(textOf("spyfallWinPill"), L10n::t("sp_win_spy"));
         EXPECT_EQ(textOf("spyfallLocationWas"),
                   QStringLiteral("📍  ") + L10n::t("sp_location_was") + QStringLiteral(": "));
         EXPECT_EQ(in("spyfallGuessLine"), nullptr);
       }},
      {"a caught spy who kept silent",
       QStringLiteral(R"({"t":"state","phase":"end",%1,"winner":"agents","accusedWasSpy":true,"endLoc":0})").arg(five),
       [&] { EXPECT_EQ(textOf("spyfallGuessLine"), L10n::t("sp_spy_silent")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must be read before the frame is sent, or the change it causes could be missed and the wait
    // would never end in success.
    const int before = page->spyfall().stateRevision();
    ASSERT_TRUE(server.sendText(c.frame));
    ASSERT_TRUE(spinUntil([&] { return page->spyfall().stateRevision() != before; }));
    settle();
    c.check();
  }
}

// Vote frames move the counts and marks on the chips the page has: the row
// stays while the view does, a new player gets a chip, a player who left
// loses it, and a name sent twice has one chip.
TEST_F(SpyfallPageTest, VoteFramesKeepTheChips) {
  // As the app does before its first widget.
  installAccessibleKit();
  openPageAs("alice");
  const auto push = [&](const QString& players, const QString& votes) {
    const int before = page->spyfall().stateRevision();
    // Both parts go into one arg() call, which fills %1 and %2 in a single pass, so text in the
    // first is never searched for the second's marker.
    ASSERT_TRUE(server.sendText(
        QStringLiteral(R"({"t":"state","phase":"vote","players":%1,"loc":1,"role":0,"votes":%2})").arg(players, votes)));
    ASSERT_TRUE(spinUntil([&] { return page->spyfall().stateRevision() != before; }));
    settle();
  };
  push(QStringLiteral(R"(["alice","Bob","cid","dan"])"), QStringLiteral(R"({"Bob":"cid"})"));
  // A guarded pointer turns null if the row is deleted. A plain one could compare equal to a new
  // row built at the same address.
  QPointer<GameVoteChipRow> row = voteRow();
  QWidget* card = in("spyfallCard");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->names(), (QStringList{"Bob", "cid", "dan"}));
  EXPECT_EQ(chipOf("cid")->count, 1);

  push(QStringLiteral(R"(["alice","Bob","cid","dan"])"), QStringLiteral(R"({"Bob":"cid","dan":"cid","alice":"Bob"})"));
  EXPECT_EQ(voteRow(), row) << "the row was built again";
  EXPECT_EQ(in("spyfallCard"), card) << "the view was built again";
  EXPECT_EQ(chipOf("cid")->count, 2);
  EXPECT_EQ(chipOf("Bob")->count, 1);
  // The mark shows the viewer's own choice: it sits on Bob because alice voted for him, though cid
  // has more votes.
  EXPECT_TRUE(chipOf("Bob")->marked);
  EXPECT_EQ(textOf("spyfallVotedCount"), L10n::t("kam_voted") + QStringLiteral(": 3/4"));

  // dan leaves, eve sits down, cid is sent twice; alice abstains.
  push(QStringLiteral(R"(["alice","Bob","cid","eve","cid"])"), QStringLiteral(R"({"alice":""})"));
  // Even a change of players must update the row in place.
  EXPECT_EQ(voteRow(), row);
  EXPECT_EQ(chipOf("cid")->count, 0);
  EXPECT_FALSE(chipOf("Bob")->marked);
  EXPECT_TRUE(abstainMarked());
  // The chips stand in the players' order, abstain last, for the eye and for
  // the screen reader alike.
  EXPECT_EQ(row->names(), (QStringList{"Bob", "cid", "eve"}));
  QAccessibleInterface* read = QAccessible::queryAccessibleInterface(row);
  ASSERT_NE(read, nullptr);
  QStringList heard;
  // The chips are not widgets, so a screen reader finds them only as children that the row's
  // accessible interface reports.
  for (int i = 0; i < read->childCount(); ++i) heard << read->child(i)->text(QAccessible::Name);
  EXPECT_EQ(heard, (QStringList{"Bob", "cid", "eve", L10n::t("vk_abstain")}));
  QList<QRect> placed;
  for (const QString& name : row->names()) placed << row->chipRect(name);
  placed << row->trailingRect();
  for (int i = 1; i < placed.size(); ++i) {
    // Each area must lie either lower than the one before it or fully to its right, which holds
    // for a single line and for one that wraps.
    EXPECT_TRUE(placed[i].top() > placed[i - 1].top() || placed[i].left() > placed[i - 1].right()) << i;
  }
  // A press on a kept chip votes for its player.
  const int votes = server.count(QStringLiteral("vote"));
  pressChip("eve");
  ASSERT_TRUE(spinUntil([&] { return server.count(QStringLiteral("vote")) == votes + 1; }));
  EXPECT_EQ(server.frames().last().json.value(QStringLiteral("t")).toString(), QStringLiteral("eve"));
}

// The clock reads minutes and seconds, and shows only while a deadline is set.
TEST_F(SpyfallPageTest, TheClockReadsMinutesAndSeconds) {
  // Minutes are not padded and seconds always have two digits: 125 is 2 x 60 + 5, so "2:05". Below
  // zero the reading stays at "0:00".
  const std::pair<qint64, const char*> readings[] = {{125, "2:05"}, {600, "10:00"}, {75, "1:15"},
                                                     {5, "0:05"},   {0, "0:00"},    {-3, "0:00"}};
  for (const auto& [seconds, text] : readings) EXPECT_EQ(gameRoomMinutesText(seconds), QLatin1String(text)) << seconds;
  openPageAs("alice");
  // The deadline is a point in time on the app's clock, not a duration, so the cases below add to
  // or take from nowMs().
  const QString frame = QStringLiteral(R"({"t":"state","phase":"question","players":["alice","Bob","cid"],"loc":1,)"
                                       R"("role":1,"deadlineMs":%1})");
  const auto push = [&](qint64 deadlineMs) {
    const int before = page->spyfall().stateRevision();
    ASSERT_TRUE(server.sendText(frame.arg(deadlineMs)));
    ASSERT_TRUE(spinUntil([&] { return page->spyfall().stateRevision() != before; }));
    settle();
  };
  push(Clock::instance().nowMs() + 125'000);
  EXPECT_EQ(textOf("gameRoomPill"), QStringLiteral("⏱ 2:05"));
  // A deadline that has passed still counts as set: the pill stays and reads zero.
  push(Clock::instance().nowMs() - 1'000);
  EXPECT_EQ(textOf("gameRoomPill"), QStringLiteral("⏱ 0:00"));
  push(0);
  // Zero means no deadline. The pill is hidden but still exists, so the test asks for visibility,
  // not for a null widget.
  EXPECT_FALSE(in("gameRoomPill")->isVisible());
}

// Two ways into the game besides building the page directly: joining from an activity's panel,
// which puts the view into the channel's game slot, and the matchmaking catalogue, whose build()
// returns the page itself.
TEST_F(SpyfallPageTest, ThePanelAndTheCatalogueOpenThePage) {
  // Set by hand because this case does not go through openPageAs().
  SecureTokenStore::setCurrentToken(kUsers.at("alice"));
  std::unique_ptr<QWidget> card(activityCardFor(QStringLiteral("spyfall#5"), GameActivitySession{"spyfall#5", "bob"},
                                                *voices.at("alice"), kSpyfallRoom, window()));
  auto* panel = qobject_cast<GameEntryPanel*>(card.get());
  ASSERT_NE(panel, nullptr);
  panel->findChild<QPushButton*>("gameEntryJoin")->click();
  // Checked before the slot's value is dereferenced in the next line.
  ASSERT_TRUE(channelGame().value().has_value());
  ASSERT_NE(channelGame().value()->view->findChild<SpyfallPage*>(), nullptr);
  const MmGame* game = mmGameById(QStringLiteral("spyfall"));
  ASSERT_NE(game, nullptr);
  std::unique_ptr<QWidget> match(game->build(*voices.at("alice"), QStringLiteral("mm:s1")));
  ASSERT_NE(qobject_cast<SpyfallPage*>(match.get()), nullptr);
}

// Renders each phase as an agent, the spy and a watcher see it, in two window sizes. One game is
// played from start to end, and the page is opened anew for each viewer.
TEST_F(SpyfallPageTest, Shots) {
  // Comes first so that an ordinary run stops here and renders nothing.
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  QStringList paths = testing::saveShots({QStringLiteral("spyfall_lobby"),
                                          [&](QWidget* host) {
                                            openPageAs("alice", host);
                                            return page.data();
                                          },
                                          {QSize(820, 560), QSize(1400, 900)},
                                          [this] {
                                            spinUntil([&] { return page->spyfall().amJoined(); });
                                            settle();
                                          }});
  // Counts the expected pictures by name and size: 2 for the lobby, 2 for the picker, and 5 phases
  // x 3 viewers x 2 sizes, 34 in all.
  int sets = 2;
  // alice may already be seated through the lobby page. Her controller then shares that seat, so
  // the seat counts in deal() still hold.
  deal();
  const auto shoot = [&](const QString& phase, QList<std::pair<const char*, QString>> viewers) {
    for (const auto& [who, name] : viewers) {
      paths += testing::saveShots({QStringLiteral("spyfall_%1_%2").arg(phase, QLatin1String(who)),
                                   [&, name = name](QWidget* host) {
                                     openPageAs(name, host);
                                     return page.data();
                                   },
                                   {QSize(820, 560), QSize(1400, 900)},
                                   [this] { settle(); }});
      sets += 2;
    }
  };
  // Can be fixed once for all phases, since the roles stay the same until the round is over.
  const QList<std::pair<const char*, QString>> all{{"agent", agent()}, {"spy", spy()}, {"spectator", "eve"}};
  shoot("reveal", all);
  ASSERT_TRUE(toQuestions());
  shoot("question", all);
  client(agent()).callVote();
  ASSERT_TRUE(waitPhase("vote"));
  // Only two of the four vote, so the vote stays open for its pictures with some chips counted and
  // the pictured agent still undecided.
  client(agent(1)).vote(spy());
  client(spy()).vote(agent(1));
  ASSERT_TRUE(spinUntil([&] { return client(agent()).state().votes.size() == 2; }));
  shoot("vote", all);
  everyoneVotes(spy());
  ASSERT_TRUE(waitPhase("spyGuess"));
  shoot("spyGuess", all);
  paths += testing::saveShots({QStringLiteral("spyfall_picker"),
                               [&](QWidget* host) {
                                 openPageAs(spy(), host);
                                 return page.data();
                               },
                               {QSize(820, 560), QSize(1400, 900)},
                               [this] {
                                 settle();
                                 in<QPushButton>("spyfallGuess")->click();
                                 // Advances in small steps so that the sheet's slide runs through
                                 // its frames and is over before the picture is taken.
                                 for (int i = 0; i < 6; ++i) advance(100);
                               }});
  sets += 2;
  // Three places on from the right one, wrapped at 20, so it is a valid but wrong guess in every
  // deal.
  client(spy()).spyGuess((rules().location() + 3) % 20);
  ASSERT_TRUE(waitPhase("end"));
  shoot("end", all);
  testing::expectShots(paths, sets);
}

}  // namespace
}  // namespace tavrune
