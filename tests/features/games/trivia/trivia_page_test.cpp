// The quiz page in the shared frame against the stand-in's quiz room over
// loopback: Alice on the page, Bob and Cid on controllers of their own.
#include "core/app_kernel/l10n.h"
#include "core/game_slot/channel_game_slot.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "features/games/platform/presentation/activity_game_panel.h"
#include "features/games/platform/presentation/game_entry_panel.h"
#include "features/games/matchmaking/presentation/mm_game_catalog.h"
#include "features/games/trivia/presentation/controllers/trivia_controller.h"
#include "features/games/trivia/presentation/trivia_page.h"
#include "shared/view_shots.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/fake_service.h"
#include "support/game_page_fixture.h"
#include "support/game_server.h"
#include "support/test_async.h"
#include "support/trivia_room.h"
#include "support/voice_session_as.h"

#include <QLabel>
#include <QPushButton>

namespace tavrune {
namespace {

using testing::spinUntil;

const QString kTriviaRoom = QStringLiteral("vc-trivia");

QList<testing::TriviaQuestion> triviaTwoQuestions() {
  return {{"Two and two?", {"3", "4", "5", "22"}, 1}, {"Red planet?", {"Venus", "Earth", "Mars", "Pluto"}, 2}};
}

class TriviaPageTest : public testing::GamePageTest<TriviaPage> {
 protected:
  void SetUp() override {
    GamePageTest::SetUp();
    registerTriviaGame();
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-a"));
    aliceVoice = signUp(server, QStringLiteral("tok-a"), QStringLiteral("alice"));
    bobVoice = signUp(server, QStringLiteral("tok-b"), QStringLiteral("Bob"), QStringLiteral("bob"));
    cidVoice = signUp(server, QStringLiteral("tok-c"), QStringLiteral("cid"));
  }
  void dropPlayers() override {
    bob.reset();
    cid.reset();
  }
  std::unique_ptr<TriviaController> player(VoiceSession& voice, const char* token) {
    return startedPlayer<TriviaController>(voice, kTriviaRoom, QString::fromLatin1(token));
  }
  void seat() {
    page = new TriviaPage(*aliceVoice, kTriviaRoom, window());
    page->resize(window()->size());
    page->show();
    bob = player(*bobVoice, "tok-b");
    ASSERT_TRUE(spinUntil([&] { return page->trivia().state().joined.size() == 2; }));
    bob->requestStart();
    ASSERT_TRUE(spinUntil([&] { return page->trivia().canAnswer(); }));
    cid = player(*cidVoice, "tok-c");
    ASSERT_TRUE(spinUntil([&] { return cid->state().phase == QLatin1String("question"); }));
    settle();
  }
  bool waitPhase(const char* phase) {
    const bool ok = spinUntil([&] {
      return page->trivia().state().phase == QLatin1String(phase) && bob->state().phase == QLatin1String(phase) &&
             cid->state().phase == QLatin1String(phase);
    });
    settle();
    return ok;
  }
  QList<QPushButton*> tiles() const { return page->findChildren<QPushButton*>("triviaOption"); }

  testing::GameServer server{service, QString::fromLatin1(testing::kTriviaGameKey),
                             [](const testing::GameRoomEnv& env) {
                               return std::make_unique<testing::TriviaRoomRules>(env, triviaTwoQuestions());
                             }};
  std::unique_ptr<VoiceSession> aliceVoice;
  std::unique_ptr<VoiceSession> bobVoice;
  std::unique_ptr<VoiceSession> cidVoice;
  std::unique_ptr<TriviaController> bob;
  std::unique_ptr<TriviaController> cid;
};

// Two questions to the end: a tap answers once, the reveal colours the
// tiles and shows the scores, the first answer counts, and a tie at the top
// is a shared win.
TEST_F(TriviaPageTest, AGamePlayedToItsEnd) {
  seat();
  EXPECT_EQ(in<QLabel>("triviaRound")->text(), L10n::t(QStringLiteral("trivia_round")) + QStringLiteral(" 1/2"));
  ASSERT_EQ(tiles().size(), 4);
  tiles().at(0)->click();
  ASSERT_TRUE(spinUntil([&] { return page->trivia().state().myPick == 0; }));
  settle();
  EXPECT_EQ(in<QLabel>("triviaAnsweredMine")->text(), L10n::t(QStringLiteral("trivia_answered")) + QStringLiteral(" ✓"));
  EXPECT_EQ(in<QLabel>("triviaAnsweredCount")->text(), L10n::t(QStringLiteral("trivia_answered")) + QStringLiteral(": 1/2"));
  tiles().at(1)->click();  // a second tap sends nothing
  EXPECT_EQ(server.count(QStringLiteral("answer")), 1);
  EXPECT_EQ(bob->state().correct, -1);
  bob->answer(1, 1);
  ASSERT_TRUE(waitPhase("reveal"));
  EXPECT_EQ(tiles().at(1)->property("fill").toString(), QStringLiteral("#248046"));
  EXPECT_EQ(tiles().at(1)->property("glyph").toString(), QStringLiteral("check_circle"));
  EXPECT_EQ(tiles().at(0)->property("fill").toString(), QStringLiteral("#5C2B2B"));
  EXPECT_EQ(tiles().at(2)->property("fill").toString(), QStringLiteral("#2B2D31"));
  EXPECT_NE(in("triviaScoresCard"), nullptr);
  EXPECT_NE(in("triviaNext"), nullptr);
  // The spectator sees the scores and no next button.
  EXPECT_EQ(cid->state().correct, 1);
  EXPECT_EQ(cid->state().myPick, -1);

  in<QPushButton>("triviaNext")->click();
  ASSERT_TRUE(waitPhase("question"));
  page->trivia().answer(2, 2);
  page->trivia().answer(2, 0);  // refused: the first answer counts
  ASSERT_TRUE(spinUntil([&] { return server.refusals().size() == 1; }));
  bob->answer(2, 3);
  ASSERT_TRUE(waitPhase("reveal"));
  advance(testing::TriviaRoomRules::kRevealMs);
  ASSERT_TRUE(waitPhase("done"));
  EXPECT_EQ(in<QLabel>("gameEndHeadline")->text(), L10n::t(QStringLiteral("game_you_win")));
  EXPECT_EQ(bob->state().winners(), (QStringList{"alice", "Bob"}));
  EXPECT_EQ(page->findChildren<QLabel*>("gameEndScore").size(), 2);
  in<QPushButton>("gameEndPlayAgain")->click();
  ASSERT_TRUE(spinUntil([&] { return page->trivia().state().phase == QLatin1String("lobby"); }));
}

// A spectator sees the options, cannot answer, and gets no next button.
TEST_F(TriviaPageTest, ASpectatorCannotAnswer) {
  seat();
  delete page;
  SecureTokenStore::setCurrentToken(QStringLiteral("tok-c"));
  page = new TriviaPage(*cidVoice, kTriviaRoom, window());
  page->show();
  ASSERT_TRUE(spinUntil([&] { return page->trivia().state().phase == QLatin1String("question"); }));
  settle();
  ASSERT_EQ(tiles().size(), 4);
  EXPECT_NE(in<QLabel>("triviaSpectating"), nullptr);
  tiles().at(1)->click();
  bob->answer(1, 1);
  ASSERT_TRUE(spinUntil([&] { return bob->state().answered.size() == 1; }));
  EXPECT_EQ(server.count(QStringLiteral("answer")), 1);
  advance(testing::TriviaRoomRules::kQuestionMs);
  ASSERT_TRUE(spinUntil([&] { return page->trivia().state().phase == QLatin1String("reveal"); }));
  settle();
  EXPECT_NE(in("triviaScoresCard"), nullptr);
  EXPECT_EQ(in("triviaNext"), nullptr);
}

// Time runs out on every question with no answer: nobody scored, so the
// end names no winner.
TEST_F(TriviaPageTest, UnansweredQuestionsEndWithNoWinner) {
  seat();
  EXPECT_EQ(in<QLabel>("gameRoomPill")->text(), QStringLiteral("⏱ 20s"));
  for (int i = 0; i < 2; ++i) {
    advance(testing::TriviaRoomRules::kQuestionMs);
    ASSERT_TRUE(waitPhase("reveal"));
    advance(testing::TriviaRoomRules::kRevealMs);
  }
  ASSERT_TRUE(waitPhase("done"));
  EXPECT_EQ(in<QLabel>("gameEndHeadline")->text(), L10n::t(QStringLiteral("game_over")));
  EXPECT_EQ(in("gameEndSubline"), nullptr);
}

TEST_F(TriviaPageTest, ThePanelAndTheCatalogueOpenThePage) {
  std::unique_ptr<QWidget> card(activityCardFor(QStringLiteral("trivia#5"), GameActivitySession{"trivia#5", "bob"},
                                                *aliceVoice, kTriviaRoom, window()));
  auto* panel = qobject_cast<GameEntryPanel*>(card.get());
  ASSERT_NE(panel, nullptr);
  panel->findChild<QPushButton*>("gameEntryJoin")->click();
  ASSERT_TRUE(channelGame().value().has_value());
  const MmGame* game = mmGameById(QStringLiteral("trivia"));
  ASSERT_NE(game, nullptr);
  std::unique_ptr<QWidget> match(game->build(*aliceVoice, QStringLiteral("mm:t1")));
  ASSERT_NE(qobject_cast<TriviaPage*>(match.get()), nullptr);
}

TEST_F(TriviaPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  seat();
  page->trivia().answer(1, 0);
  ASSERT_TRUE(spinUntil([&] { return page->trivia().state().myPick == 0; }));
  delete page;
  const auto build = [&](QWidget* host) {
    page = new TriviaPage(*aliceVoice, kTriviaRoom, host);
    return page.data();
  };
  const auto shown = [&](const char* phase) {
    return [this, phase] {
      spinUntil([&] { return page->trivia().state().phase == QLatin1String(phase); });
      settle();
    };
  };
  QStringList paths = testing::saveShots({QStringLiteral("trivia_question"), build, {QSize(820, 560), QSize(1400, 900)},
                                          shown("question")});
  bob->answer(1, 1);
  ASSERT_TRUE(spinUntil([&] { return bob->state().phase == QLatin1String("reveal"); }));
  paths += testing::saveShots({QStringLiteral("trivia_reveal"), build, {QSize(820, 560)}, shown("reveal")});
  paths += testing::saveShots({QStringLiteral("trivia_reveal_spectator"),
                               [&](QWidget* host) {
                                 SecureTokenStore::setCurrentToken(QStringLiteral("tok-c"));
                                 page = new TriviaPage(*cidVoice, kTriviaRoom, host);
                                 return page.data();
                               },
                               {QSize(820, 560)}, shown("reveal")});
  SecureTokenStore::setCurrentToken(QStringLiteral("tok-a"));
  bob->next();
  ASSERT_TRUE(spinUntil([&] { return bob->state().phase == QLatin1String("question"); }));
  bob->answer(2, 2);
  advance(testing::TriviaRoomRules::kQuestionMs);
  advance(testing::TriviaRoomRules::kRevealMs);
  ASSERT_TRUE(spinUntil([&] { return bob->state().phase == QLatin1String("done"); }));
  paths += testing::saveShots({QStringLiteral("trivia_done"), build, {QSize(820, 560)}, shown("done")});
  testing::expectShots(paths, 5);
}

}  // namespace
}  // namespace tavrune
