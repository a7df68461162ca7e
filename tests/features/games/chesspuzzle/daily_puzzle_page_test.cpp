// The daily puzzle against the loopback service: two taps send a move, the
// same square twice clears the choice, a failed load offers a retry and takes
// no moves, and one answer is awaited at a time, so a late wrong answer
// never undoes a solve.
#include "features/games/chesspuzzle/presentation/daily_puzzle_page.h"

#include "core/app_kernel/l10n.h"
#include "core/session/session_env.h"
#include "features/games/chess/presentation/chess_board_view.h"
#include "support/client_replies.h"
#include "support/user_click.h"

#include <QLabel>
#include <QPushButton>

namespace tavrune {
namespace {

using testing::FakeReply;
using testing::spinUntil;

TEST(DailyPuzzleTest, SquaresAreNamedFromA8) {
  const struct {
    int cell;
    const char* name;
  } cases[] = {{0, "a8"}, {7, "h8"}, {52, "e2"}, {36, "e4"}, {56, "a1"}, {63, "h1"}};
  for (const auto& c : cases) EXPECT_EQ(DailyPuzzle::squareName(c.cell), QString::fromLatin1(c.name));
}

TEST(DailyPuzzleTest, TheBoardIsPaddedOrCutTo64) {
  DailyPuzzle puzzle;
  puzzle.load(QJsonObject{{"board", QString(60, 'p')}, {"caption", "x"}});
  EXPECT_EQ(puzzle.board(), QString(60, 'p') + QStringLiteral("...."));
  puzzle.load(QJsonObject{{"board", QString(70, 'K')}});
  EXPECT_EQ(puzzle.board(), QString(64, 'K'));
}

TEST(DailyPuzzleTest, TheResultLineCarriesTheRewardAndTheStreak) {
  const struct {
    QJsonObject reply;
    QString message;
    bool solved;
  } cases[] = {
      {QJsonObject{{"correct", true}, {"reward", 0}, {"streak", 1}}, L10n::t("cp_correct"), true},
      {QJsonObject{{"correct", true}, {"reward", 5}, {"streak", 3}},
       L10n::t("cp_correct") + QStringLiteral("  +5🪙  🔥3"), true},
      {QJsonObject{{"correct", false}}, L10n::t("cp_wrong"), false},
      {QJsonObject{{"correct", "true"}}, L10n::t("cp_wrong"), false},
  };
  for (const auto& c : cases) {
    DailyPuzzle puzzle;
    puzzle.tap(52);
    ASSERT_TRUE(puzzle.tap(36).has_value());
    puzzle.answered(c.reply);
    EXPECT_EQ(puzzle.message(), c.message);
    EXPECT_EQ(puzzle.solved(), c.solved);
  }
}

// While an answer is awaited no second move goes out; once solved, nothing
// a later answer says is applied.
TEST(DailyPuzzleTest, OneAnswerAtATimeAndASolveIsFinal) {
  DailyPuzzle puzzle;
  puzzle.tap(52);
  ASSERT_TRUE(puzzle.tap(36).has_value());
  puzzle.tap(51);
  EXPECT_FALSE(puzzle.tap(35).has_value());
  puzzle.answered(QJsonObject{{"correct", true}});
  puzzle.answered(QJsonObject{{"correct", false}});
  EXPECT_TRUE(puzzle.solved());
  EXPECT_EQ(puzzle.message(), L10n::t("cp_correct"));
  puzzle.tap(1);
  EXPECT_EQ(puzzle.chosen(), -1);
}

class DailyPuzzlePageTest : public testing::SessionEnv {
 protected:
  void SetUp() override {
    SessionEnv::SetUp();
    initWith({});
    service.on("GET", "/puzzle/today", FakeReply::json(QJsonObject{{"board", QString(64, '.')}, {"caption", "cp_backrank"}}));
  }
  DailyPuzzlePage& open() {
    page = std::make_unique<DailyPuzzlePage>([] {});
    page->resize(820, 560);
    page->show();
    EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
    return *page;
  }
  ::testing::AssertionResult tapSquare(int cell) {
    testing::UserPress how;
    how.part = page->boardView()->squareRect(cell);
    return testing::pressAsUser(page->boardView(), how);
  }
  QString message() const { return page->findChild<QLabel*>("puzzle_message")->text(); }

  std::unique_ptr<DailyPuzzlePage> page;
};

TEST_F(DailyPuzzlePageTest, TwoTapsSendAMoveAndTheSameSquareTwiceSendsNothing) {
  service.on("POST", "/puzzle/solve", FakeReply::json(QJsonObject{{"correct", false}}));
  DailyPuzzlePage& p = open();
  EXPECT_EQ(p.findChild<QLabel*>("puzzle_caption")->text(), L10n::t("cp_backrank"));
  ASSERT_TRUE(tapSquare(52));
  EXPECT_EQ(p.boardView()->picture().selected, 52);
  ASSERT_TRUE(tapSquare(52));
  EXPECT_EQ(p.boardView()->picture().selected, -1);
  ASSERT_TRUE(testing::spinUntilAppAnswered());
  EXPECT_EQ(service.count("POST", "/puzzle/solve"), 0);
  ASSERT_TRUE(tapSquare(52));
  ASSERT_TRUE(tapSquare(36));
  ASSERT_TRUE(spinUntil([&] { return message() == L10n::t("cp_wrong"); }));
  EXPECT_EQ(service.last("POST", "/puzzle/solve")->jsonObject(), (QJsonObject{{"from", "e2"}, {"to", "e4"}}));
}

TEST_F(DailyPuzzlePageTest, AFailedLoadOffersARetryAndTakesNoMoves) {
  service.on("GET", "/puzzle/today", FakeReply::dropped());
  DailyPuzzlePage& p = open();
  EXPECT_TRUE(p.loadFailed());
  EXPECT_FALSE(p.boardView()->isVisible());
  QWidget* failed = p.findChild<QWidget*>("puzzle_load_failed");
  ASSERT_NE(failed, nullptr);
  EXPECT_TRUE(failed->isVisible());
  service.on("GET", "/puzzle/today", FakeReply::json(QJsonObject{{"board", QString(64, '.')}, {"caption", "Find it"}}));
  auto* retry = failed->findChild<QPushButton*>();
  ASSERT_NE(retry, nullptr);
  ASSERT_TRUE(testing::clickAsUser(retry));
  ASSERT_TRUE(spinUntil([&] { return !p.loading() && !p.loadFailed(); }));
  EXPECT_TRUE(p.boardView()->isVisible());
  EXPECT_EQ(p.findChild<QLabel*>("puzzle_caption")->text(), QStringLiteral("Find it"));
}

// A wrong answer held back until after the right one arrived changes nothing.
TEST_F(DailyPuzzlePageTest, ALateWrongAnswerDoesNotUndoASolve) {
  DailyPuzzlePage& p = open();
  service.on("POST", "/puzzle/solve", FakeReply::held());
  ASSERT_TRUE(tapSquare(52));
  ASSERT_TRUE(tapSquare(36));
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  // A second move while the first is out is not sent.
  ASSERT_TRUE(tapSquare(51));
  ASSERT_TRUE(tapSquare(35));
  EXPECT_EQ(service.count("POST", "/puzzle/solve"), 1);
  service.releaseHeld(FakeReply::json(QJsonObject{{"correct", true}, {"reward", 10}, {"streak", 2}}));
  ASSERT_TRUE(spinUntil([&] { return p.puzzle().solved(); }));
  EXPECT_EQ(message(), L10n::t("cp_correct") + QStringLiteral("  +10🪙  🔥2"));
  service.on("POST", "/puzzle/solve", FakeReply::json(QJsonObject{{"correct", false}}));
  ASSERT_TRUE(tapSquare(51));
  ASSERT_TRUE(tapSquare(35));
  ASSERT_TRUE(testing::spinUntilAppAnswered());
  EXPECT_EQ(service.count("POST", "/puzzle/solve"), 1);
  EXPECT_EQ(message(), L10n::t("cp_correct") + QStringLiteral("  +10🪙  🔥2"));
}

}  // namespace
}  // namespace tavrune
