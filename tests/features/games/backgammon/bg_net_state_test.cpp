#include "features/games/backgammon/domain/bg_geom.h"
#include "features/games/backgammon/domain/bg_net_state.h"
#include "features/games/backgammon/domain/bg_tap_rule.h"

#include "support/json_text.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::jsonObject;

namespace {

// Alice (seat 0) plays white, Bob black; white to move with `dice`.
BgNetState bgPlaying(QList<int> board, QList<int> dice, int barW = 0) {
  BgNetState s;
  s.phase = QStringLiteral("play");
  s.players = {QStringLiteral("Alice"), QStringLiteral("bob")};
  s.turn = QStringLiteral("alice");
  s.turnSide = QStringLiteral("w");
  board.resize(kBgPoints);
  s.board = board;
  s.dice = dice;
  s.barW = barW;
  return s;
}

QList<int> bgPoints(std::initializer_list<std::pair<int, int>> counts) {
  QList<int> board(kBgPoints, 0);
  for (const auto& [point, n] : counts) board[point] = n;
  return board;
}

}  // namespace

TEST(BgNetState, FramesAreReadOrDropped) {
  EXPECT_TRUE(BgNetState().board.isEmpty());
  QJsonArray twenty;
  for (int i = 0; i < 20; ++i) twenty.append(i % 2 ? 2.7 : -2.7);
  const BgNetState s = BgNetState::fromJson(QJsonObject{{"board", twenty}, {"dice", QJsonArray{3, 5}}}).value();
  ASSERT_EQ(s.board.size(), 24);
  EXPECT_EQ(s.board.at(0), -2) << "a fraction is cut towards zero";
  EXPECT_EQ(s.board.at(1), 2);
  EXPECT_EQ(s.board.mid(20), QList<int>(4, 0));
  EXPECT_EQ(s.dice, (QList<int>{3, 5}));
  QJsonArray thirty;
  for (int i = 0; i < 30; ++i) thirty.append(1);
  EXPECT_EQ(BgNetState::fromJson(QJsonObject{{"board", thirty}})->board.size(), 24);
  EXPECT_EQ(BgNetState::fromJson(jsonObject(R"({"board":"x","dice":{}})"))->board, QList<int>(24, 0));
  EXPECT_TRUE(BgNetState::fromJson(jsonObject(R"({"board":"x","dice":{}})"))->dice.isEmpty());

  // A non-number where a number belongs drops the whole frame.
  for (const char* bad : {R"({"board":[1,"2"]})", R"({"dice":[3,null]})", R"({"barW":"1"})", R"({"offB":true})",
                          R"({"yourSeat":"0"})", R"({"deadlineMs":"5"})"}) {
    EXPECT_FALSE(BgNetState::fromJson(jsonObject(bad)).has_value()) << bad;
  }
  const BgNetState counts =
      BgNetState::fromJson(jsonObject(R"({"barW":2,"barB":1,"offW":3,"offB":null,"turnSide":"b","yourSide":"w"})"))
          .value();
  EXPECT_EQ(counts.barW, 2);
  EXPECT_EQ(counts.barB, 1);
  EXPECT_EQ(counts.offW, 3);
  EXPECT_EQ(counts.offB, 0);
  EXPECT_EQ(counts.turnSide, "b");
}

// A point, the bar and the tray hold at most the fifteen checkers of a side;
// a frame with a count past that is no position of the game and is refused
// whole (the room keeps its last good state).
TEST(BgNetState, CountsPastFifteenCheckersRefuseTheFrame) {
  const struct {
    const char* frame;
    bool read;
  } cases[] = {
      {R"({"board":[15,-15],"barW":15,"barB":15,"offW":15,"offB":15})", true},
      {R"({"board":[16]})", false},
      {R"({"board":[-16]})", false},
      {R"({"board":[2147483647]})", false},
      {R"({"board":[-2147483648]})", false},
      {R"({"board":[1e300]})", false},
      {R"({"barW":16})", false},
      {R"({"barB":-1})", false},
      {R"({"offW":2147483647})", false},
      {R"({"offB":-2147483648})", false},
      {R"({"offB":9.3e18})", false},
  };
  for (const auto& c : cases) {
    const std::optional<BgNetState> s = BgNetState::fromJson(jsonObject(c.frame));
    EXPECT_EQ(s.has_value(), c.read) << c.frame;
  }
  // At the limits the rules still answer every tap.
  const BgNetState full =
      BgNetState::fromJson(jsonObject(R"({"board":[-15,0,0,0,0,15],"barW":15,"barB":15,"offW":15,"offB":15,)"
                                      R"("dice":[6,6],"turnSide":"w","phase":"playing"})"))
          .value();
  for (int source = -1; source < 24; ++source) EXPECT_EQ(full.hasMoveFrom(source), source == -1) << source;
}

TEST(BgNetState, SidesTurnsAndTheMovesOfTheSideToMove) {
  BgNetState s = bgPlaying(bgPoints({{7, 2}, {3, 1}}), {3, 5}, 1);
  s.players.append(QStringLiteral("carol"));
  EXPECT_EQ(s.sideOf(QStringLiteral("ALICE")), "w");
  EXPECT_EQ(s.sideOf(QStringLiteral("Bob")), "b");
  EXPECT_EQ(s.sideOf(QStringLiteral("carol")), "") << "only two seats";
  EXPECT_TRUE(s.onBar(QStringLiteral("alice")));
  EXPECT_FALSE(s.onBar(QStringLiteral("carol")));
  // On the bar: only the entry points (24 - die) are targets.
  EXPECT_EQ(s.targetsFrom(-1), (QSet<int>{21, 19}));
  EXPECT_TRUE(s.targetsFrom(7).isEmpty());
  EXPECT_FALSE(s.hasMoveFrom(7));

  BgNetState noSide = s;
  noSide.turnSide.clear();
  EXPECT_EQ(noSide.logicState().turn, "w") << "no turnSide computes white's moves";

  BgNetState decided = s;
  decided.result = QStringLiteral("w");
  EXPECT_FALSE(decided.isMyTurn(QStringLiteral("alice")));
  EXPECT_TRUE(decided.legalMovesFrom(-1).isEmpty());

  // Dice outside 1..6 give no moves.
  EXPECT_TRUE(bgPlaying(bgPoints({{7, 2}}), {0, 9}).legalMovesFrom(7).isEmpty());
  // A bear-off is a move from its point but no target.
  const BgNetState home = bgPlaying(bgPoints({{3, 1}, {1, 1}}), {4, 6});
  EXPECT_TRUE(home.legalMovesFrom(3).contains((BgMoveRef{3, 24, 4})));
  EXPECT_TRUE(home.legalMovesFrom(3).first().isBearOff());
  EXPECT_TRUE(home.targetsFrom(3).isEmpty());
}

TEST(BgGeom, BoardSizeAndHitTest) {
  EXPECT_EQ(bgBoardSize(1000), QSizeF(620, 372));
  EXPECT_EQ(bgBoardSize(200), QSizeF(300, 180));
  EXPECT_EQ(bgBoardSize(500), QSizeF(500, 300));

  const QSizeF size(620, 372);
  const BgGeom g = BgGeom::of(size);
  EXPECT_DOUBLE_EQ(g.trayX, 620 - 0.075 * 620);
  struct Case {
    QPointF at;
    BgHit hit;
  };
  const qreal bottom = 300;
  const qreal top = 60;
  const Case cases[] = {
      {{g.trayX - 4, top}, {BgHit::onTray, -1}},             // the tray begins 4 px early
      {{g.trayX - 5, bottom}, {BgHit::onPoint, 0}},          // the last column before it
      {{g.barCenterX + 13.5, top}, {BgHit::onBar, -1}},      // the bar zone is at least 28 px
      {{g.barCenterX - 13.5, bottom}, {BgHit::onBar, -1}},
      {{1, top}, {BgHit::onPoint, 12}},                      // the left margin: the nearest column
      {{1, bottom}, {BgHit::onPoint, 11}},
      {{g.columnX(5), top}, {BgHit::onPoint, 17}},
      {{g.columnX(6), bottom}, {BgHit::onPoint, 5}},
      {{g.columnX(11), g.height / 2}, {BgHit::onPoint, 0}},  // the middle line counts as the bottom row
      {{g.columnX(11), g.height / 2 - 1}, {BgHit::onPoint, 23}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bgHitBoard(c.at, size), c.hit) << c.at.x() << "," << c.at.y();
  }
  // The small board's bar is narrower than 28 px and still takes 14 px a side.
  const BgGeom small = BgGeom::of(QSizeF(300, 180));
  ASSERT_LT(small.barWidth / 2, 14);
  EXPECT_EQ(bgHitBoard(QPointF(small.barCenterX + 13, 20), QSizeF(300, 180)).kind, BgHit::onBar);
}

TEST(BgTapRule, SelectTargetBarAndTray) {
  const QString me = QStringLiteral("alice");
  // White on 12 and 7; dice 3 and 5.
  const BgNetState s = bgPlaying(bgPoints({{12, 1}, {7, 1}, {0, -1}}), {5, 3});
  struct Case {
    const char* what;
    int selected;
    int point;
    BgTapOutcome out;
  };
  const Case cases[] = {
      {"a movable point is selected", kBgNoSelection, 12, {12, std::nullopt}},
      {"another movable point moves the selection", 7, 12, {12, std::nullopt}},
      {"a target sends the one die that reaches it", 12, 9, {kBgNoSelection, BgMoveRef{12, 9, 3}}},
      {"an empty point keeps the selection", 12, 20, {12, std::nullopt}},
      {"an opponent's point keeps it too", 7, 0, {7, std::nullopt}},
  };
  for (const Case& c : cases) {
    const BgTapOutcome out = bgTapPoint(s, me, c.selected, c.point);
    EXPECT_EQ(out.selected, c.out.selected) << c.what;
    EXPECT_EQ(out.move, c.out.move) << c.what;
  }
  // Not my turn: nothing, whoever taps.
  EXPECT_EQ(bgTapPoint(s, QStringLiteral("bob"), kBgNoSelection, 12).selected, kBgNoSelection);
  EXPECT_FALSE(bgTapPoint(s, QStringLiteral("bob"), 12, 9).move.has_value());

  // On the bar: no point can be selected; the bar first, then an entry.
  const BgNetState bar = bgPlaying(bgPoints({{12, 1}}), {3, 5}, 1);
  EXPECT_EQ(bgTapPoint(bar, me, kBgNoSelection, 12).selected, kBgNoSelection);
  EXPECT_EQ(bgTapBar(bar, me, kBgNoSelection).selected, kBgBarSelected);
  EXPECT_EQ(bgTapBar(s, me, kBgNoSelection).selected, kBgNoSelection) << "nothing on the bar";
  EXPECT_EQ(bgTapPoint(bar, me, kBgBarSelected, 19).move, (BgMoveRef{-1, 19, 5}));

  // Bearing off: the smallest die that fits (an exact 4 before a 6).
  const BgNetState home = bgPlaying(bgPoints({{3, 1}, {1, 1}}), {4, 6});
  EXPECT_EQ(bgTapTray(home, me, 3).move, (BgMoveRef{3, 24, 4}));
  EXPECT_FALSE(bgTapTray(home, me, kBgNoSelection).move.has_value());
  EXPECT_FALSE(bgBearOffOf(s, 12).has_value());

  // A new state keeps the selection only on my turn in an undecided game.
  EXPECT_EQ(bgSelectionAfterFrame(s, me, 12), 12);
  EXPECT_EQ(bgSelectionAfterFrame(s, QStringLiteral("bob"), 12), kBgNoSelection);
  BgNetState over = s;
  over.result = QStringLiteral("w");
  EXPECT_EQ(bgSelectionAfterFrame(over, me, 12), kBgNoSelection);
}
