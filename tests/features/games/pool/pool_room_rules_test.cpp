// The stand-in's pool room: the referee's calls, the table's first contact
// against the client's aim line, and the playback against the state.
#include "support/pool_room_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/time/clock.h"
#include "features/games/pool/domain/pool_aim.h"
#include "features/games/pool/domain/pool_state.h"
#include "support/json_text.h"

using namespace tavrune;
using tavrune::testing::GameRules;
using tavrune::testing::jsonObject;
using tavrune::testing::PoolRoomRules;
using tavrune::testing::PoolSimBall;

namespace {

// Talks to the room's rules directly, with no server or socket between: moves go in as JSON
// through apply(), and the verdict, the recorded run and the resulting state are read back. Each
// test starts from fresh(), may lay out its own position with place(), and then shoots. Time is
// virtual and stands still unless a test advances it, so deadlines can be compared exactly.
class PoolRoomRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  // A new room with "ana" and "bo" in play, ana to break.
  void fresh() {
    // Assigning a new room drops everything the last case left behind, such as its groups, foul
    // and winner.
    room = PoolRoomRules({QStringLiteral("ch"), nullptr});
    room.apply("ana", jsonObject(R"({"op":"join"})"));
    room.apply("bo", jsonObject(R"({"op":"join"})"));
    room.apply("ana", jsonObject(R"({"op":"challenge","target":"bo"})"));
    ASSERT_TRUE(room.apply("bo", jsonObject(R"({"op":"accept"})")).accepted);
  }
  // A position after the break: only the balls given (and the cue ball).
  void place(QPointF cue, const QList<PoolSimBall>& others, const QString& anaGroup = {}) {
    QList<PoolSimBall> balls{PoolSimBall{0, cue.x(), cue.y()}};
    for (int id = 1; id < 16; ++id) {
      // Balls not named in `others` are entered as pocketed, so the room still holds all 16 ids
      // and can tell whether a group is finished.
      PoolSimBall b{id, 0, 0, 0, 0, true};
      for (const PoolSimBall& o : others) {
        if (o.id == id) b = o;
      }
      balls.append(b);
    }
    room.setBalls(balls);
    room.setBreakShot(false);
    if (!anaGroup.isEmpty()) {
      // Bo gets the opposite group; with no group given, the groups are left as they were.
      room.setGroups({{"ana", anaGroup}, {"bo", anaGroup == "solid" ? "stripe" : "solid"}});
    }
  }
  GameRules::Verdict shoot(const QString& who, QPointF from, QPointF to, double power) {
    return room.apply(
        who,
        QJsonObject{{"op", "shot"}, {"angle", std::atan2(to.y() - from.y(), to.x() - from.x())}, {"power", power}});
  }
  const PoolSimBall& ball(int id) const {
    for (const PoolSimBall& b : room.balls()) {
      if (b.id == id) return b;
    }
    // An unknown id falls back to the first ball, so callers should ask for ids that are in the
    // room.
    return room.balls().first();
  }

  // Declared before the room, so the virtual clock is already in force when the room is built and
  // outlives it.
  ScopedVirtualClock clock;
  PoolRoomRules room{{QStringLiteral("ch"), nullptr}};
};

PoolSimBall poolAt(int id, double x, double y) { return PoolSimBall{id, x, y}; }

}  // namespace

TEST_F(PoolRoomRulesTest, TheRefereeCallsFoulsTurnsGroupsAndTheBlack) {
  // Pockets: (1000, 0) top middle, (2000, 1000) bottom right.
  const struct {
    const char* name;
    QPointF cue;
    QList<PoolSimBall> others;
    // Empty means an open table, where neither player has a group yet.
    QString anaGroup;
    QPointF aim;
    double power;
    QString foul;
    QString turn;
    bool inHand;
    // The group expected after the shot. In the first case ball 3, a solid, drops on an open
    // table, so it goes from empty to "solid".
    QString anaGroupAfter;
    QString winner;
  } cases[] = {
      {"a straight pot keeps the turn and sets the groups",
       {1000, 400},
       {poolAt(3, 1000, 200), poolAt(12, 300, 800)},
       "",
       {1000, 200},
       0.6,
       "",
       "ana",
       false,
       "solid",
       ""},
      {"the cue ball down is a scratch with ball in hand",
       {1000, 200},
       {poolAt(3, 1600, 200), poolAt(12, 300, 800)},
       "",
       {1000, 0},
       0.5,
       "scratch",
       "bo",
       true,
       "",
       ""},
      {"a miss is no contact",
       {600, 500},
       {poolAt(3, 1600, 200), poolAt(12, 300, 800)},
       "solid",
       {600, 900},
       0.5,
       "no_contact",
       "bo",
       true,
       "solid",
       ""},
      {"the other group first is wrong first",
       {600, 500},
       {poolAt(3, 1600, 200), poolAt(12, 1000, 500)},
       "solid",
       {1000, 500},
       0.5,
       "wrong_first",
       "bo",
       true,
       "solid",
       ""},
      {"the black first on an open table is wrong first",
       {600, 500},
       {poolAt(3, 1600, 200), poolAt(8, 1000, 500)},
       "",
       {1000, 500},
       0.5,
       "wrong_first",
       "bo",
       true,
       "",
       ""},
      {"a touch that reaches no cushion is no rail",
       {600, 500},
       {poolAt(3, 650, 500), poolAt(12, 300, 800)},
       "solid",
       {650, 500},
       0.05,
       "no_rail",
       "bo",
       true,
       "solid",
       ""},
      {"a legal hit without a pot passes the turn",
       {600, 500},
       {poolAt(3, 900, 500), poolAt(12, 300, 800)},
       "solid",
       {900, 500},
       0.6,
       "",
       "bo",
       false,
       "solid",
       ""},
      {"the black after the own group wins",
       {1000, 400},
       {poolAt(8, 1000, 200), poolAt(12, 300, 800)},
       "solid",
       {1000, 200},
       0.6,
       "",
       "ana",
       false,
       "solid",
       "ana"},
      {"the black before the own group loses",
       {1000, 400},
       {poolAt(8, 1000, 200), poolAt(3, 300, 800)},
       "solid",
       {1000, 200},
       0.6,
       "wrong_first",
       "ana",
       false,
       "solid",
       "bo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Winning ends the game, so every case needs a room of its own and not just new balls.
    fresh();
    room.setTurn("ana");
    room.setInHand(false);
    room.setGroups({});
    place(c.cue, c.others, c.anaGroup);
    ASSERT_TRUE(shoot("ana", c.cue, c.aim, c.power).accepted);
    EXPECT_EQ(room.foul(), c.foul);
    EXPECT_EQ(room.winner(), c.winner);
    EXPECT_EQ(room.phase(), c.winner.isEmpty() ? "play" : "end");
    // Once there is a winner, the turn and the ball in hand are not compared, so those two columns
    // carry no weight in the cases with the black.
    if (c.winner.isEmpty()) {
      EXPECT_EQ(room.turn(), c.turn);
      EXPECT_EQ(room.inHand(), c.inHand);
    }
    EXPECT_EQ(room.groupOf("ana"), c.anaGroupAfter);
    // The cue ball is back on the table whenever it is in hand.
    if (room.inHand()) {
      EXPECT_FALSE(ball(0).pocketed);
    }
  }
}

TEST_F(PoolRoomRulesTest, OnlyThePlayerToMoveShootsAndPlacesTheCueBallWhereItFits) {
  // Ana is to break, so Bo's otherwise valid shot is refused. The next two are hers, but one lacks
  // its power and the other has none.
  EXPECT_FALSE(shoot("bo", {500, 500}, {1500, 500}, 0.5).accepted);
  EXPECT_FALSE(room.apply("ana", jsonObject(R"({"op":"shot","angle":0})")).accepted);
  EXPECT_FALSE(room.apply("ana", jsonObject(R"({"op":"shot","angle":0,"power":0})")).accepted);
  EXPECT_FALSE(room.apply("ana", jsonObject(R"({"op":"placecue","x":300,"y":300})")).accepted) << "not in hand";

  place({600, 500}, {poolAt(3, 1600, 200), poolAt(12, 1000, 500)}, "solid");
  room.setTurn("bo");
  room.setInHand(true);
  // Two balls touch at 44 between centres, which makes the radius 22. So x = 10 is inside the
  // cushion, and (1010, 500) is only 10 from ball 12 at (1000, 500), while (1000, 544) is exactly
  // 44 away and fits. The point (990, 30) is clear of the cushion, so it is the pocket at (1000,
  // 0) that rules it out.
  const struct {
    const char* who;
    double x, y;
    bool accepted;
  } places[] = {
      {"ana", 300, 300, false},                           // not her turn
      {"bo", 1010, 500, false},                           // on ball 12
      {"bo", 10, 500, false},                             // in the cushion
      {"bo", 990, 30, false},                             // in the side pocket's mouth
      {"bo", 300, 300, true},   {"bo", 1000, 544, true},  // touching 12 is room enough
  };
  for (const auto& p : places) {
    SCOPED_TRACE(QStringLiteral("%1 at %2,%3").arg(p.who).arg(p.x).arg(p.y).toStdString());
    EXPECT_EQ(room.apply(p.who, QJsonObject{{"op", "placecue"}, {"x", p.x}, {"y", p.y}}).accepted, p.accepted);
  }
  // The last accepted place stands. It followed another accepted one, so the cue ball stays in
  // hand after being placed and may be moved again.
  EXPECT_DOUBLE_EQ(ball(0).x, 1000);
  EXPECT_DOUBLE_EQ(ball(0).y, 544);
}

TEST_F(PoolRoomRulesTest, TheAimLinesTargetAndGhostAreWhereTheTableFirstMeetsABall) {
  const struct {
    const char* name;
    QPointF cue;
    double angle;
  } shots[] = {
      {"full ball", {600, 500}, 0},
      {"thin cut", {600, 470}, 0.0},
      {"cut from below", {700, 800}, -0.6},
      {"into the rack", {400, 300}, 0.17},
      {"first of two in line", {300, 500}, 0.02},
  };
  for (const auto& s : shots) {
    SCOPED_TRACE(s.name);
    fresh();
    place(s.cue,
          {poolAt(3, 1000, 500), poolAt(5, 1200, 500), poolAt(11, 1100, 420), poolAt(13, 1300, 600),
           poolAt(2, 1044, 544)},
          "solid");
    room.setTurn("ana");
    QList<PoolBall> seen;
    // The client's aim line is given the same positions in its own ball type, so any difference
    // comes from the geometry and not from the data.
    for (const PoolSimBall& b : room.balls()) seen.append(PoolBall{b.id, b.x, b.y, b.pocketed});
    // Computed before the shot, since the shot moves the balls.
    const std::optional<PoolAimTarget> aim = poolAimTarget(s.cue, s.angle, seen);
    ASSERT_TRUE(aim.has_value());
    ASSERT_TRUE(room.apply("ana", QJsonObject{{"op", "shot"}, {"angle", s.angle}, {"power", 0.7}}).accepted);
    EXPECT_EQ(room.lastRun().firstHit, aim->id);
    // The ghost is the cue ball's centre at the moment of contact. For the full ball from (600,
    // 500) at angle 0, ball 3 at (1000, 500) is met 44 short of its centre, at (956, 500).
    EXPECT_NEAR(room.lastRun().cueAtFirstHit.x(), aim->ghost.x(), 0.01);
    EXPECT_NEAR(room.lastRun().cueAtFirstHit.y(), aim->ghost.y(), 0.01);
  }
}

TEST_F(PoolRoomRulesTest, EqualBallsPartAtRightAnglesAfterACut) {
  // The cue ball travels along y = 478, 22 off the centre of ball 3. With 44 between centres at
  // contact, the line of centres lies at asin(22 / 44) = 30 degrees, so ball 3 leaves at 30
  // degrees to one side and the cue ball at 60 to the other.
  place({600, 478}, {poolAt(3, 1000, 500), poolAt(12, 300, 800)}, "solid");
  room.setTurn("ana");
  ASSERT_TRUE(room.apply("ana", QJsonObject{{"op", "shot"}, {"angle", 0.0}, {"power", 0.4}}).accepted);
  // Frames right after the contact: both balls move, at 90 degrees apart.
  const auto& frames = room.lastRun().frames;
  int hit = -1;
  // Looks for the first frame in which ball 3 has left its starting place; frame 0 is skipped
  // because nothing can have moved yet.
  for (int i = 1; i < frames.size() && hit < 0; ++i) {
    for (const PoolSimBall& b : frames[i]) {
      if (b.id == 3 && (b.x != 1000 || b.y != 500)) hit = i;
    }
  }
  ASSERT_GT(hit, 0);
  // The measurement below needs two further frames after that one.
  ASSERT_LT(hit + 2, frames.size());
  auto where = [&](int f, int id) {
    for (const PoolSimBall& b : frames[f]) {
      if (b.id == id) return QPointF(b.x, b.y);
    }
    return QPointF();
  };
  // The step into the contact frame mixes movement from before and after the hit, so directions
  // are taken between the two frames that follow it.
  const QPointF cueMove = where(hit + 2, 0) - where(hit + 1, 0);
  const QPointF objMove = where(hit + 2, 3) - where(hit + 1, 3);
  // The cosine of the angle between the two movements, which is 0 at a right angle. It does not
  // depend on how fast either ball is moving.
  const double cosine = QPointF::dotProduct(cueMove, objMove) /
                        (std::hypot(cueMove.x(), cueMove.y()) * std::hypot(objMove.x(), objMove.y()));
  EXPECT_NEAR(cosine, 0, 0.01);
}

TEST_F(PoolRoomRulesTest, TheLastShotFrameIsTheNextState) {
  ASSERT_TRUE(shoot("ana", {500, 500}, {1500, 500}, 1.0).accepted);  // the break
  // One effect is expected from a shot, addressed to everyone, since players and watchers all play
  // it back.
  const QList<GameRules::Effect> effects = room.takeEffects();
  ASSERT_EQ(effects.size(), 1);
  EXPECT_TRUE(effects.first().everyone);
  // Read with the client's own parser, so the test also shows that the frames are in the form the
  // client accepts.
  std::optional<QList<PoolShotFrame>> frames = readPoolShotFrames(effects.first().frame);
  ASSERT_TRUE(frames && frames->size() > 10);
  std::optional<PoolState> state = PoolState::fromJson(room.view("ana"));
  ASSERT_TRUE(state);
  const PoolShotFrame& last = frames->last();
  int onTable = 0;
  for (const PoolBall& b : state->balls) {
    if (b.pocketed || (b.id == 0 && room.inHand())) continue;  // a scratched cue ball comes back in hand
    ++onTable;
    ASSERT_TRUE(last.at.contains(b.id)) << b.id;
    EXPECT_EQ(last.at.value(b.id), QPointF(b.x, b.y)) << b.id;
  }
  // The loop showed that each ball on the table is in the last frame. This is the other direction:
  // the frame may hold at most one ball more, which leaves room for a cue ball skipped above.
  EXPECT_GE(onTable, last.at.size() - 1);
  EXPECT_EQ(room.players(), (QStringList{"ana", "bo"}));
}

TEST_F(PoolRoomRulesTest, TheShotClockHandsTheBallOverAfterThePlaybackAndThePause) {
  const qint64 started = Clock::instance().nowMs();
  EXPECT_EQ(room.deadlineMs(), started + PoolRoomRules::kShotClockMs);
  ASSERT_TRUE(shoot("ana", {500, 500}, {1500, 500}, 1.0).accepted);
  // Each frame takes 33 ms, so a run of 300 frames would play for 9900 ms.
  const qint64 playback = room.lastRun().frames.size() * 33;
  // First the stand-in's cue once the playback is over, then the clock.
  EXPECT_EQ(room.deadlineMs(), started + playback + PoolRoomRules::kSettleMs);
  clock.clock().advance(playback + PoolRoomRules::kSettleMs);
  // Advancing the clock does not make the room act by itself here; the test plays the caller that
  // reports the deadline.
  room.deadlinePassed();
  // The break may be a foul of its own, so only a timeout is ruled out at this point.
  EXPECT_TRUE(room.foul().isEmpty() || room.foul() != "timeout");
  EXPECT_EQ(room.deadlineMs(), room.shotDeadlineMs());
  // Read after the break, because that shot may already have passed the turn.
  const QString mover = room.turn();
  clock.clock().advance(PoolRoomRules::kShotClockMs);
  room.deadlinePassed();
  EXPECT_EQ(room.foul(), "timeout");
  EXPECT_NE(room.turn(), mover);
  EXPECT_TRUE(room.inHand());
}

TEST_F(PoolRoomRulesTest, TheStandInWaitsForThePlaybackThenShootsALegalBall) {
  // Ana has the stripes, so Bo has the solids: ball 3 is his and ball 12 is not.
  place({600, 500}, {poolAt(3, 1000, 200), poolAt(12, 1500, 800)}, "stripe");
  room.setTurn("bo");
  ASSERT_TRUE(shoot("bo", {600, 500}, {600, 950}, 0.2).accepted);  // a miss: ana in hand
  // The miss gave Ana the turn and the ball in hand. Both are set back so that it is Bo's move
  // again while the playback of his shot is still running.
  room.setTurn("bo");
  room.setInHand(false);
  EXPECT_FALSE(room.botAction("bo").has_value()) << "shot while the last one still plays back";
  clock.clock().advance(room.deadlineMs() - Clock::instance().nowMs());
  const std::optional<QJsonObject> move = room.botAction("bo");
  ASSERT_TRUE(move.has_value());
  ASSERT_TRUE(room.apply("bo", *move).accepted);
  EXPECT_EQ(room.lastRun().firstHit, 3);  // bo is on solids now
}
