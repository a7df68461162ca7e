#include "features/games/headball/domain/headball_game.h"

#include "features/games/headball/domain/headball_match.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavrune;

namespace {

// A room whose state the test writes and whose inputs it reads back.
struct ScriptedMatch final : HeadballMatch {
  HbState state;
  int seat = 0;
  QList<QString> sent;
  const HbState& hbState() const override { return state; }
  int myIndex() const override { return seat; }
  void setMove(int move) override { sent.append(QStringLiteral("move %1").arg(move)); }
  void jump() override { sent.append(QStringLiteral("jump")); }
  void kick() override { sent.append(QStringLiteral("kick")); }
};

HbState playState(double myX, double myY = hb::kGroundY, bool freeze = false) {
  HbState s;
  s.phase = QStringLiteral("play");
  s.players = {HbPlayer{"me", myX, myY, 1, false}, HbPlayer{"you", 1092, hb::kGroundY, -1, false}};
  s.freeze = freeze;
  return s;
}

constexpr double kFrame = 1.0 / 60;

}  // namespace

TEST(HeadballGame, OwnPlayerSnapsBeyondEightyAndCorrectsATenthBelow) {
  const struct {
    double serverX;
    double expectedX;
  } cases[] = {
      {308 + 81, 308 + 81},     // snapped to the server
      {308 + 79, 308 + 7.9},    // a tenth of the error
      {308 - 79, 308 - 7.9},
  };
  for (const auto& c : cases) {
    ScriptedMatch m;
    m.state = playState(308);
    HeadballGame game(m, 1);
    game.update(kFrame);  // seeds at 308
    m.state = playState(c.serverX);
    game.update(kFrame);
    EXPECT_NEAR(game.ownPose().x(), c.expectedX, 1e-9) << c.serverX;
  }
}

TEST(HeadballGame, OwnPlayerStaysInItsHalf) {
  for (int seat : {0, 1}) {
    ScriptedMatch m;
    m.seat = seat;
    const double edge = seat == 0 ? 640 : 760;
    m.state = playState(0);
    m.state.players[seat].x = edge;
    HeadballGame game(m, 1);
    game.pressMove(seat == 0 ? 1 : -1);
    for (int i = 0; i < 30; ++i) game.update(kFrame);
    EXPECT_DOUBLE_EQ(game.ownPose().x(), edge) << seat;
  }
}

TEST(HeadballGame, TheKickOffPauseHoldsTheOwnPlayerAndDropsAJump) {
  ScriptedMatch m;
  m.state = playState(308, hb::kGroundY, true);
  HeadballGame game(m, 1);
  game.update(kFrame);
  game.requestJump();
  game.update(kFrame);
  EXPECT_FALSE(game.jumpRequested());
  EXPECT_DOUBLE_EQ(game.ownPose().y(), hb::kGroundY);
  m.state = playState(308);
  game.update(kFrame);
  EXPECT_DOUBLE_EQ(game.ownPose().y(), hb::kGroundY);  // the jump did not come back
  EXPECT_TRUE(game.grounded());
}

TEST(HeadballGame, AJumpOutsidePlayWaitsForTheFirstUnfrozenPlayFrame) {
  ScriptedMatch m;
  m.state = playState(308);
  m.state.phase = QStringLiteral("lobby");
  HeadballGame game(m, 1);
  game.update(kFrame);
  game.requestJump();
  game.update(kFrame);
  EXPECT_TRUE(game.jumpRequested());
  m.state = playState(308);
  game.update(kFrame);
  EXPECT_LT(game.ownPose().y(), hb::kGroundY);
  EXPECT_FALSE(game.grounded());
}

TEST(HeadballGame, KeysMoveJumpAndKickOncePerPress) {
  ScriptedMatch m;
  m.state = playState(308);
  HeadballGame game(m, 1);
  using K = HeadballGame::KeyKind;
  EXPECT_TRUE(game.onKeyEvent(K::Down, Qt::Key_A, {Qt::Key_A}));
  EXPECT_TRUE(game.onKeyEvent(K::Down, Qt::Key_D, {Qt::Key_A, Qt::Key_D}));  // both: stand
  EXPECT_TRUE(game.onKeyEvent(K::Up, Qt::Key_D, {Qt::Key_A}));               // left again
  EXPECT_TRUE(game.onKeyEvent(K::Repeat, Qt::Key_A, {Qt::Key_A}));           // a repeat changes nothing
  EXPECT_TRUE(game.onKeyEvent(K::Down, Qt::Key_Space, {Qt::Key_A, Qt::Key_Space}));
  EXPECT_TRUE(game.onKeyEvent(K::Repeat, Qt::Key_Space, {Qt::Key_A, Qt::Key_Space}));
  EXPECT_TRUE(game.onKeyEvent(K::Down, Qt::Key_K, {Qt::Key_A, Qt::Key_Space, Qt::Key_K}));
  EXPECT_TRUE(game.onKeyEvent(K::Repeat, Qt::Key_K, {Qt::Key_A, Qt::Key_Space, Qt::Key_K}));
  EXPECT_FALSE(game.onKeyEvent(K::Down, Qt::Key_Q, {Qt::Key_A, Qt::Key_Q}));
  EXPECT_EQ(m.sent, (QList<QString>{"move -1", "move 0", "move -1", "jump", "kick"}));
}

TEST(HeadballGame, AKeyboardJumpNeedsTheGroundTheButtonDoesNot) {
  ScriptedMatch m;
  m.state = playState(308);
  HeadballGame game(m, 1);
  game.requestJump();
  game.update(kFrame);
  ASSERT_FALSE(game.grounded());
  m.sent.clear();
  game.onKeyEvent(HeadballGame::KeyKind::Down, Qt::Key_W, {Qt::Key_W});
  EXPECT_TRUE(m.sent.isEmpty());
  game.requestJump();  // the on-screen button
  EXPECT_EQ(m.sent, (QList<QString>{"jump"}));
}

TEST(HeadballGame, LosingFocusStopsTheRunOnce) {
  ScriptedMatch m;
  m.state = playState(308);
  HeadballGame game(m, 1);
  game.onKeyEvent(HeadballGame::KeyKind::Down, Qt::Key_D, {Qt::Key_D});
  game.releaseKeys();
  game.releaseKeys();
  EXPECT_EQ(m.sent, (QList<QString>{"move 1", "move 0"}));
}

TEST(HeadballGame, ConfettiOncePerGoalAtTheServersBallNeverOnTheFirstPlayFrame) {
  ScriptedMatch m;
  m.seat = -1;
  m.state = playState(308);
  m.state.scores = {2, 1};
  HeadballGame game(m, 7);
  game.update(kFrame);  // the first play frame only records the total
  EXPECT_TRUE(game.confetti().isEmpty());
  m.state.scores = {2, 2};
  m.state.ballX = 60;
  m.state.ballY = 500;
  game.update(0);
  ASSERT_EQ(game.confetti().size(), HeadballGame::kConfettiPerGoal);
  EXPECT_DOUBLE_EQ(game.confetti().first().x, 60);  // the raw ball, not the smoothed one
  EXPECT_DOUBLE_EQ(game.confetti().first().y, 500);
  game.update(0);
  EXPECT_EQ(game.confetti().size(), HeadballGame::kConfettiPerGoal);  // not again

  m.state.phase = QStringLiteral("end");
  m.state.scores = {3, 2};
  game.update(0);
  m.state.phase = QStringLiteral("play");
  m.state.scores = {0, 0};
  game.update(0);
  m.state.scores = {1, 0};
  game.update(0);
  EXPECT_EQ(game.confetti().size(), 2 * HeadballGame::kConfettiPerGoal);
  for (int i = 0; i < 120; ++i) game.update(kFrame);
  EXPECT_TRUE(game.confetti().isEmpty());
}

TEST(HeadballGame, AWatcherPredictsNothingAndBothSeatsGlide) {
  ScriptedMatch m;
  m.seat = -1;
  m.state = playState(308);
  HeadballGame game(m, 1);
  game.update(kFrame);
  EXPECT_FALSE(game.poseSeeded());
  m.state.players[0].x = 408;
  game.update(kFrame);
  const double share = 1 - std::pow(HeadballGame::kOtherSeatBase, kFrame);
  EXPECT_NEAR(game.seatPose(0)->x(), 308 + 100 * share, 1e-9);
  EXPECT_NEAR(share, 0.142, 0.001);
  game.requestKick();
  EXPECT_EQ(game.kickLevel(0), 0);
  EXPECT_EQ(game.kickLevel(1), 0);
}
