// The daily puzzle against the loopback service: two taps send a move, the
// same square twice clears the choice, a failed load leaves an empty board
// that still takes moves, moves go out without waiting for the last answer,
// and a late wrong answer never undoes a solve. The board is its own: slate
// blue and grey-blue, min(width, 460) - 16 a side.
#include "features/games/chesspuzzle/presentation/daily_puzzle_page.h"

#include "core/app_kernel/l10n.h"
#include "core/session/session_env.h"
#include "features/games/chesspuzzle/presentation/puzzle_board_view.h"
#include "shared/a11y/accessible_kit.h"
#include "shared/theme/theme.h"
#include "support/client_replies.h"
#include "support/user_click.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTest>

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

// A second move goes out while the first answer is awaited; once solved,
// nothing a later answer says is applied.
TEST(DailyPuzzleTest, MovesDoNotWaitForAnswersAndASolveIsFinal) {
  DailyPuzzle puzzle;
  puzzle.tap(52);
  ASSERT_TRUE(puzzle.tap(36).has_value());
  puzzle.tap(51);
  const std::optional<DailyPuzzle::Move> second = puzzle.tap(35);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->from, "d2");
  EXPECT_EQ(second->to, "d4");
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
    how.part = page->boardView()->cellRect(cell);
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
  EXPECT_EQ(p.boardView()->chosen(), 52);
  ASSERT_TRUE(tapSquare(52));
  EXPECT_EQ(p.boardView()->chosen(), -1);
  ASSERT_TRUE(testing::spinUntilAppAnswered());
  EXPECT_EQ(service.count("POST", "/puzzle/solve"), 0);
  ASSERT_TRUE(tapSquare(52));
  ASSERT_TRUE(tapSquare(36));
  ASSERT_TRUE(spinUntil([&] { return message() == L10n::t("cp_wrong"); }));
  EXPECT_EQ(service.last("POST", "/puzzle/solve")->jsonObject(), (QJsonObject{{"from", "e2"}, {"to", "e4"}}));
}

// A reader hears each of the 64 cells by its square and piece and moves by
// pressing two; the keyboard walks the cells and Enter taps.
TEST_F(DailyPuzzlePageTest, AReaderReadsTheSquaresAndMovesByPressingThem) {
  installAccessibleKit();
  L10n::resetForTesting();
  L10n::restoreLang(QStringLiteral("en"));
  QString board(64, QLatin1Char('.'));
  board[4] = QLatin1Char('k');
  board[52] = QLatin1Char('P');
  board[60] = QLatin1Char('K');
  service.on("GET", "/puzzle/today", FakeReply::json(QJsonObject{{"board", board}, {"caption", "cp_backrank"}}));
  service.on("POST", "/puzzle/solve", FakeReply::json(QJsonObject{{"correct", false}}));
  DailyPuzzlePage& p = open();
  QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(p.boardView());
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->childCount(), 64);
  struct Named {
    int cell;
    const char* name;
  };
  for (const Named& n : {Named{4, "e8, black king"}, Named{52, "e2, white pawn"}, Named{36, "e4, empty"},
                         Named{60, "e1, white king"}}) {
    SCOPED_TRACE(n.name);
    EXPECT_EQ(grid->child(n.cell)->text(QAccessible::Name), QString::fromUtf8(n.name));
    EXPECT_EQ(grid->child(n.cell)->role(), QAccessible::Cell);
  }
  const auto press = [&](int cell) {
    grid->child(cell)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
  };
  press(52);
  EXPECT_EQ(p.boardView()->chosen(), 52);
  EXPECT_TRUE(grid->child(52)->state().selected);
  press(36);
  ASSERT_TRUE(spinUntil([&] { return message() == L10n::t("cp_wrong"); }));
  EXPECT_EQ(service.last("POST", "/puzzle/solve")->jsonObject(), (QJsonObject{{"from", "e2"}, {"to", "e4"}}));

  p.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
  p.boardView()->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(p.boardView()->hasFocus());
  for (int i = 0; i < 7; ++i) QTest::keyClick(p.boardView(), Qt::Key_Down);
  QTest::keyClick(p.boardView(), Qt::Key_End);
  EXPECT_EQ(p.boardView()->keyCell(), 63);
  QTest::keyClick(p.boardView(), Qt::Key_Return);
  EXPECT_EQ(p.boardView()->chosen(), 63);
  QTest::keyClick(p.boardView(), Qt::Key_Space);
  EXPECT_EQ(p.boardView()->chosen(), -1) << "the same square twice lets it go";
}

TEST_F(DailyPuzzlePageTest, AFailedLoadLeavesAnEmptyBoardThatStillTakesMoves) {
  service.on("GET", "/puzzle/today", FakeReply::dropped());
  service.on("POST", "/puzzle/solve", FakeReply::json(QJsonObject{{"correct", false}}));
  DailyPuzzlePage& p = open();
  ASSERT_TRUE(p.boardView()->isVisible());
  EXPECT_EQ(p.boardView()->board(), QString(64, '.'));
  EXPECT_FALSE(p.findChild<QLabel*>("puzzle_caption")->isVisible());
  EXPECT_EQ(p.findChild<QWidget*>("loadFailedView"), nullptr);
  ASSERT_TRUE(tapSquare(52));
  ASSERT_TRUE(tapSquare(36));
  ASSERT_TRUE(spinUntil([&] { return message() == L10n::t("cp_wrong"); }));
  EXPECT_EQ(service.last("POST", "/puzzle/solve")->jsonObject(), (QJsonObject{{"from", "e2"}, {"to", "e4"}}));
}

// The board's side follows the page's width up to 460, less 16, and its
// cells are slate blue and grey-blue, a8 light, the chosen one in the accent.
TEST_F(DailyPuzzlePageTest, TheBoardIsItsOwnInColourAndSize) {
  DailyPuzzlePage& p = open();
  const struct {
    int pageWidth;
    int side;
  } sizes[] = {{820, 444}, {1400, 444}, {340, 340 - 16 - 16}};
  for (const auto& c : sizes) {
    p.resize(c.pageWidth, 700);
    PuzzleBoardView* board = p.boardView();
    const auto whole = [board] { return board->cellRect(0).united(board->cellRect(63)); };
    // Laid out again once the resize has gone through the layouts.
    spinUntil([&] {
      return std::abs(whole().width() - c.side) <= 1 && std::abs(board->mapTo(&p, whole().center()).x() - c.pageWidth / 2) <= 2;
    });
    EXPECT_NEAR(whole().width(), c.side, 1) << c.pageWidth;
    EXPECT_NEAR(whole().height(), c.side, 1) << c.pageWidth;
    EXPECT_NEAR(board->mapTo(&p, whole().center()).x(), c.pageWidth / 2, 2) << c.pageWidth;
  }
  ASSERT_TRUE(tapSquare(9));
  const QImage shot = p.boardView()->grab().toImage();
  const auto colourOf = [&](int cell) { return shot.pixelColor(p.boardView()->cellRect(cell).topLeft() + QPoint(2, 2)); };
  EXPECT_EQ(colourOf(0).rgb(), QColor::fromRgba(PuzzleBoardView::kLightCell).rgb());
  EXPECT_EQ(colourOf(1).rgb(), QColor::fromRgba(PuzzleBoardView::kDarkCell).rgb());
  EXPECT_EQ(colourOf(8).rgb(), QColor::fromRgba(PuzzleBoardView::kDarkCell).rgb());
  EXPECT_EQ(colourOf(63).rgb(), QColor::fromRgba(PuzzleBoardView::kLightCell).rgb());
  EXPECT_EQ(colourOf(9).rgb(), currentTheme().brand.rgb());
}

// A second move goes out while the first is unanswered; the right answer
// locks the page, and a wrong one after it changes nothing.
TEST_F(DailyPuzzlePageTest, MovesGoOutWithoutWaitingAndASolveIsFinal) {
  DailyPuzzlePage& p = open();
  service.on("POST", "/puzzle/solve", FakeReply::held());
  ASSERT_TRUE(tapSquare(52));
  ASSERT_TRUE(tapSquare(36));
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  ASSERT_TRUE(tapSquare(51));
  ASSERT_TRUE(tapSquare(35));
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 2; }));
  EXPECT_EQ(service.last("POST", "/puzzle/solve")->jsonObject(), (QJsonObject{{"from", "d2"}, {"to", "d4"}}));
  service.releaseHeld(FakeReply::json(QJsonObject{{"correct", true}, {"reward", 10}, {"streak", 2}}));
  ASSERT_TRUE(spinUntil([&] { return p.puzzle().solved(); }));
  EXPECT_EQ(message(), L10n::t("cp_correct") + QStringLiteral("  +10🪙  🔥2"));
  service.on("POST", "/puzzle/solve", FakeReply::json(QJsonObject{{"correct", false}}));
  ASSERT_TRUE(tapSquare(51));
  ASSERT_TRUE(tapSquare(35));
  ASSERT_TRUE(testing::spinUntilAppAnswered());
  EXPECT_EQ(service.count("POST", "/puzzle/solve"), 2);
  EXPECT_EQ(message(), L10n::t("cp_correct") + QStringLiteral("  +10🪙  🔥2"));
}

}  // namespace
}  // namespace tavrune
