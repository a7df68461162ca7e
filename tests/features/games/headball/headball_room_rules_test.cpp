/*
 * Drives the room's rules directly, with no socket and no running clock. Operations go in as JSON
 * through apply(), the room's time moves only when a test calls step(), and results are read from
 * the accessors or from view(). Most tests start in a match made by playingRoom(), then put
 * players and ball where the case needs them. For the prediction tests, DirectMatch sets the
 * client's HeadballGame on top of such a room, so that the client's pose can be compared with the
 * room's.
 */
#include "support/headball_room_rules.h"

#include "features/games/headball/domain/headball_game.h"
#include "features/games/headball/domain/headball_match.h"
#include "support/json_text.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavrune;
using tavrune::testing::HeadballRoomRules;
using tavrune::testing::jsonObject;

namespace {

QJsonObject op(const char* text) { return jsonObject(text); }

// A room with "ana" and "bo" in play, the kick-off pause over.
HeadballRoomRules playingRoom() {
  // Join, challenge and accept must come in this order, as the room refuses each without the one
  // before. "ana" gets seat 0 and "bo" seat 1. Ending the pause by hand saves the tests from
  // stepping through it.
  HeadballRoomRules room({QStringLiteral("ch"), nullptr});
  room.apply("ana", op(R"({"op":"join"})"));
  room.apply("bo", op(R"({"op":"join"})"));
  room.apply("ana", op(R"({"op":"challenge","target":"bo"})"));
  room.apply("bo", op(R"({"op":"accept"})"));
  room.unfreeze();
  return room;
}

void steps(HeadballRoomRules& room, int n) {
  for (int i = 0; i < n; ++i) room.step();
}

// The client's view of a room at zero delay: each frame the room steps and
// the client reads its state at once.
struct DirectMatch final : HeadballMatch {
  // Only referred to, so the room has to outlive the match.
  HeadballRoomRules& room;
  QString me;
  HbState state;
  explicit DirectMatch(HeadballRoomRules& r, QString name) : room(r), me(std::move(name)) { read(); }
  // The only place where `state` changes. An input reaches the room at once, but the client sees
  // its effect only after the next read(), and a test can leave that out to imitate delay.
  void read() { state = HbState::fromJson(room.view(me)).value(); }
  const HbState& hbState() const override { return state; }
  int myIndex() const override { return state.seatOf(me); }
  // Kept because jump() and kick() have to send it along: the room refuses an input without a
  // move.
  int move = 0;
  void setMove(int m) override {
    move = m;
    room.apply(me, QJsonObject{{"op", "input"}, {"move", move}});
  }
  void jump() override { room.apply(me, QJsonObject{{"op", "input"}, {"move", move}, {"jump", true}}); }
  void kick() override { room.apply(me, QJsonObject{{"op", "input"}, {"move", move}, {"kick", true}}); }
};

}  // namespace

// The rows run in order against one room, and each relies on what the earlier ones left behind.
// "cem" cannot challenge, for instance, because the challenge from "ana" is still open.
TEST(HeadballRoomRules, TheLobbyAndTheRefereeRefuseWhatTheRulesDoNotAllow) {
  HeadballRoomRules room({QStringLiteral("ch"), nullptr});
  const struct {
    const char* user;
    const char* frame;
    bool accepted;
  } script[] = {
      {"ana", R"({"op":"join"})", true},
      {"bo", R"({"op":"join"})", true},
      {"cem", R"({"op":"join"})", true},
      {"ana", R"({"op":"input","move":1})", false},  // nobody plays yet
      {"ana", R"({"op":"challenge","target":"ana"})", false},
      {"ana", R"({"op":"challenge","target":"zed"})", false},
      {"ana", R"({"op":"challenge","target":"BO"})", true},
      {"cem", R"({"op":"challenge","target":"ana"})", false},  // one challenge at a time
      {"cem", R"({"op":"accept"})", false},
      {"bo", R"({"op":"accept"})", true},
      {"cem", R"({"op":"input","move":1})", false},  // a watcher has no player
      {"cem", R"({"op":"reset"})", false},
      {"ana", R"({"op":"input","move":1})", true},
      {"ana", R"({"op":"input"})", false},
      {"ana", R"({"op":"fly"})", false},
  };
  for (const auto& s : script) {
    EXPECT_EQ(room.apply(s.user, jsonObject(s.frame)).accepted, s.accepted) << s.user << " " << s.frame;
  }
  // The challenge named "BO", but the seat carries the name as it joined: the target is matched
  // without regard to case.
  EXPECT_EQ(room.players(), (QStringList{"ana", "bo"}));
  EXPECT_EQ(room.phase(), "play");
  // The last accepted input came during this pause, so accepted does not mean that the player has
  // moved.
  EXPECT_TRUE(room.frozen());
}

TEST(HeadballRoomRules, AJumpDuringTheKickOffPauseIsDropped) {
  HeadballRoomRules room = playingRoom();
  room.apply("ana", op(R"({"op":"reset"})"));
  ASSERT_TRUE(room.frozen());
  room.apply("ana", op(R"({"op":"input","move":0,"jump":true})"));
  // Five steps beyond the pause: a jump that was stored, not dropped, would have the player in the
  // air by now.
  steps(room, HeadballRoomRules::kFreezeSteps + 5);
  EXPECT_DOUBLE_EQ(room.seats()[0].body.y, hb::kGroundY);
}

TEST(HeadballRoomRules, AJumpRisesAndLastsAsProjectileMotionSays) {
  HeadballRoomRules room = playingRoom();
  room.placeBall(1000, 100, 0, 0);  // out of the way
  room.apply("ana", op(R"({"op":"input","move":0,"jump":true})"));
  // y grows downwards, so the highest point of the jump is the smallest y.
  double top = hb::kGroundY;
  int airborne = 0;
  // The player starts on the ground, so one step has to run before the landing test. The cap of
  // 200 steps keeps a jump that never lands from looping for ever; at 3.3 s it would then fail the
  // flight check.
  do {
    room.step();
    top = std::min(top, room.seats()[0].body.y);
    ++airborne;
  } while (!room.seats()[0].body.grounded && airborne < 200);
  const double peak = 1150.0 * 1150.0 / (2 * 2600);  // about 254
  const double flight = 2 * 1150.0 / 2600;           // about 0.885 s
  // The room moves in steps of 1/60 s, so it only comes near the formula. The height may be off by
  // one step at take-off speed, about 19, and the flight of about 53 steps by two.
  EXPECT_NEAR(hb::kGroundY - top, peak, 1150.0 / 60);
  EXPECT_NEAR(airborne / 60.0, flight, 2.0 / 60);
}

TEST(HeadballRoomRules, TheSimulationIsTheSameEveryRun) {
  auto run = [] {
    // Each run builds its own room, so nothing carries over. The whole view is compared after 400
    // steps, with both players running, one jumping and one kicking.
    HeadballRoomRules room = playingRoom();
    room.apply("ana", op(R"({"op":"input","move":1,"jump":true})"));
    room.apply("bo", op(R"({"op":"input","move":-1,"kick":true})"));
    steps(room, 400);
    return room.view("ana");
  };
  EXPECT_EQ(run(), run());
}

TEST(HeadballRoomRules, GoalsCountOnlyUnderTheCrossbar) {
  const struct {
    const char* name;
    double x, y, vx, vy;
    int seat0, seat1;
  } cases[] = {
      {"rolled into the left goal", 200, 620, -900, 0, 0, 1},
      {"rolled into the right goal", 1200, 620, 900, 0, 1, 0},
      {"over the left crossbar", 200, 120, -900, -300, 0, 0},
      {"dropped on the right crossbar", 1350, 150, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    HeadballRoomRules room = playingRoom();
    // Both players stand aside, so that the ball's path is decided by the goal alone.
    room.placeSeat(0, HbBody{500, hb::kGroundY, 0, true});
    room.placeSeat(1, HbBody{900, hb::kGroundY, 0, true});
    room.placeBall(c.x, c.y, c.vx, c.vy);
    // Half a second: a ball at 900 covers up to 450 in that time, more than the 200 from its start
    // to the edge of the world.
    steps(room, 30);
    EXPECT_EQ(room.scores()[0], c.seat0) << c.name;
    EXPECT_EQ(room.scores()[1], c.seat1) << c.name;
    if (c.seat0 + c.seat1 > 0) {
      EXPECT_TRUE(room.frozen()) << c.name;  // kick-off again
      // The ball is back in the middle and stays there, since the pause holds it for the steps
      // that remain.
      EXPECT_EQ(room.ball(), QPointF(700, 240)) << c.name;
    }
  }
}

// Both players push at a ball on the grass between them, each at the edge
// of his half: the heads press it down, and the grass holds it up.
TEST(HeadballRoomRules, ABallPinchedBetweenTheHeadsStaysOnTheGrass) {
  HeadballRoomRules room = playingRoom();
  room.placeSeat(0, HbBody{hb::kSeat0MaxX, hb::kGroundY, 0, true});
  room.placeSeat(1, HbBody{hb::kSeat1MinX, hb::kGroundY, 0, true});
  room.apply("ana", op(R"({"op":"input","move":1})"));
  room.apply("bo", op(R"({"op":"input","move":-1})"));
  room.placeBall(697, HeadballRoomRules::kBallFloor, 0, 0);
  for (int i = 0; i < 120; ++i) {
    room.step();
    // Checked after every step, because a ball pressed into the grass for one step could be lifted
    // out by the next.
    ASSERT_LE(room.ball().y(), HeadballRoomRules::kBallFloor) << "in the grass after step " << i;
  }
}

TEST(HeadballRoomRules, TheTargetEndsTheMatch) {
  HeadballRoomRules room = playingRoom();
  for (int goal = 0; goal < HeadballRoomRules::kTarget; ++goal) {
    room.unfreeze();
    room.placeSeat(1, HbBody{900, hb::kGroundY, 0, true});
    room.placeBall(1250, 620, 900, 0);
    steps(room, 30);
  }
  EXPECT_EQ(room.phase(), "end");
  EXPECT_EQ(room.winner(), "ana");
  EXPECT_EQ(room.tickMs(), 0);  // nothing moves any more
  // Either player may start again, the loser too.
  EXPECT_TRUE(room.apply("bo", op(R"({"op":"reset"})")).accepted);
  EXPECT_EQ(room.phase(), "play");
  EXPECT_EQ(room.scores(), (std::array<int, 2>{0, 0}));
}

TEST(HeadballRoomRules, TheBallLeavesAHeadAlongTheLineOfCentres) {
  const struct {
    double dx;  // the ball's offset from the head centre at contact height
    double expectedVxSign;
  } cases[] = {{0, 0}, {40, 1}, {-40, -1}};
  for (const auto& c : cases) {
    HeadballRoomRules room = playingRoom();
    room.placeSeat(0, HbBody{400, hb::kGroundY, 0, true});
    room.placeBall(400 + c.dx, 400, 0, 600);
    // Counts the steps, so a ball that never bounces ends the loop after 60 and fails the check
    // below.
    int n = 0;
    while (room.ballVelocity().y() >= 0 && ++n < 60) room.step();  // until the bounce
    ASSERT_LT(room.ballVelocity().y(), 0) << c.dx;  // it went up again
    if (c.expectedVxSign == 0) {
      EXPECT_DOUBLE_EQ(room.ballVelocity().x(), 0);
    } else {
      // Multiplying by the expected sign lets one check serve both sides: for -40 the speed must
      // be negative, and the product is positive.
      EXPECT_GT(room.ballVelocity().x() * c.expectedVxSign, 0) << c.dx;
    }
    // The distance between the two centres. It may not be less than both radii together, or the
    // ball would still be inside the head; the small allowance is for rounding.
    const double d = std::hypot(room.ball().x() - 400, room.ball().y() - hb::kGroundY);
    EXPECT_GE(d, hb::kHeadRadius + hb::kBallRadius - 1e-6) << c.dx;
  }
}

TEST(HeadballRoomRules, PredictionAtZeroDelayNeverSnapsAndEndsOnTheServer) {
  HeadballRoomRules room = playingRoom();
  room.placeBall(1000, 100, 0, 0);
  DirectMatch match(room, "ana");
  HeadballGame game(match, 1);
  // Takes up the starting pose, so that the first measured frame is not compared with an unset
  // one.
  game.update(HeadballRoomRules::kStep);
  double worst = 0;
  // The room steps and the client reads before the game updates, so the prediction always has the
  // newest state. The largest sideways change in a single frame is kept.
  auto frame = [&] {
    room.step();
    match.read();
    const double before = game.ownPose().x();
    game.update(HeadballRoomRules::kStep);
    worst = std::max(worst, std::abs(game.ownPose().x() - before));
  };
  game.pressMove(1);
  for (int i = 0; i < 20; ++i) frame();
  game.requestJump();
  // A jump lasts about 53 steps, so the player has landed before the run turns round.
  for (int i = 0; i < 60; ++i) frame();
  game.pressMove(-1);
  for (int i = 0; i < 30; ++i) frame();
  game.pressMove(0);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_LE(worst, hb::kRunSpeed * HeadballRoomRules::kStep + 1e-9);  // a run step, never a snap
  const HbPlayer& server = match.state.players.at(0);
  EXPECT_NEAR(game.ownPose().x(), server.x, 1);
  EXPECT_NEAR(game.ownPose().y(), server.y, 1);
}

TEST(HeadballRoomRules, WithDelayTheOwnPlayerMovesOnTheFirstFrameAfterTheKey) {
  HeadballRoomRules room = playingRoom();
  DirectMatch match(room, "ana");
  HeadballGame game(match, 1);
  game.update(HeadballRoomRules::kStep);
  const double start = game.ownPose().x();
  game.pressMove(1);  // the room hears it, but the next state is 150 ms away
  // The room has not stepped and the state has not been read again, so any movement can come only
  // from the client's own prediction.
  game.update(HeadballRoomRules::kStep);
  EXPECT_GT(game.ownPose().x(), start);
}

TEST(HeadballRoomRules, TheStandInAcceptsAndChasesTheBall) {
  HeadballRoomRules room({QStringLiteral("ch"), nullptr});
  room.apply("standin1", op(R"({"op":"join"})"));
  room.apply("ana", op(R"({"op":"join"})"));
  room.apply("ana", op(R"({"op":"challenge","target":"standin1"})"));
  // The answer is an operation ready for apply(), or nothing when there is nothing to do. The room
  // does not carry it out by itself.
  const std::optional<QJsonObject> answer = room.botAction("standin1");
  ASSERT_TRUE(answer);
  EXPECT_TRUE(room.apply("standin1", *answer).accepted);
  EXPECT_EQ(room.phase(), "play");
  EXPECT_FALSE(room.botAction("standin1"));  // still the kick-off pause
  room.unfreeze();
  room.placeBall(1300, 620, 0, 0);
  const std::optional<QJsonObject> chase = room.botAction("standin1");
  ASSERT_TRUE(chase);
  EXPECT_EQ(chase->value("move").toInt(), 1);
}
