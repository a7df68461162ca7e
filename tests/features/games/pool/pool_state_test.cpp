#include "features/games/pool/domain/pool_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "features/games/pool/domain/pool_aim.h"
#include "support/json_text.h"

using namespace tavrune;
using tavrune::testing::jsonObject;

TEST(PoolState, ReadsEveryFieldWithItsDefaultAndDropsFramesOfTheWrongTypes) {
  const std::optional<PoolState> empty = PoolState::fromJson(QJsonObject{});
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->phase, "lobby");
  EXPECT_TRUE(empty->balls.isEmpty());
  EXPECT_FALSE(empty->inHand);

  const std::optional<PoolState> s = PoolState::fromJson(
      jsonObject(R"({"phase":"play","players":["Ana",7],"joined":"x","turn":"ana","groups":{"Ana":"solid","bo":3},)"
                 R"("inHand":1,"foul":"scratch","balls":[{"id":0,"x":5,"y":6},{"id":3.9,"pocketed":true},2,)"
                 R"({"id":-1,"x":1,"y":1},{"id":16,"x":1,"y":1},{"x":9}],"open":true,"deadlineMs":17})"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->players, (QStringList{"Ana", "7"}));
  EXPECT_TRUE(s->joined.isEmpty());
  EXPECT_EQ(s->groups.value("bo"), "3");
  EXPECT_FALSE(s->inHand) << "only the JSON value true";
  EXPECT_EQ(s->groupOf("ANA"), "solid");
  EXPECT_EQ(s->groupOf(""), "");
  // Ids outside 0..15 are no balls: the colour rule has no entry for them.
  ASSERT_EQ(s->balls.size(), 3);
  EXPECT_EQ(s->balls.at(1).id, 3);
  EXPECT_TRUE(s->balls.at(1).pocketed);
  EXPECT_EQ(s->balls.at(2).id, 0);
  EXPECT_EQ(s->balls.at(2).x, 9);
  EXPECT_TRUE(s->isPocketed(3));

  for (const char* bad : {R"({"groups":[]})", R"({"balls":{}})", R"({"balls":[{"id":"1"}]})",
                          R"({"balls":[{"x":"1"}]})", R"({"deadlineMs":"soon"})"}) {
    EXPECT_FALSE(PoolState::fromJson(jsonObject(bad))) << bad;
  }
  for (const char* fine : {R"({"groups":null,"balls":null,"phase":null})", R"({"deadlineMs":null})"}) {
    const std::optional<PoolState> f = PoolState::fromJson(jsonObject(fine));
    ASSERT_TRUE(f) << fine;
    EXPECT_EQ(f->phase, "lobby");
  }
}

TEST(PoolState, TheBallsOfAGroup) {
  const struct {
    const char* group;
    int id;
    bool mine;
  } cases[] = {{"", 3, false},       {"solid", 0, false}, {"solid", 8, false},  {"solid", 1, true},
               {"solid", 7, true},   {"solid", 9, false}, {"stripe", 9, true},  {"stripe", 15, true},
               {"stripe", 7, false}, {"Solid", 3, false}, {"solid", -1, false}, {"stripe", 16, false}};
  for (const auto& c : cases) EXPECT_EQ(poolBallIsMine(c.group, c.id), c.mine) << c.group << " " << c.id;
}

TEST(PoolAim, FitsTheTableAndMapsThePointerBack) {
  const PoolFit square = poolFit(1000, 1000);
  EXPECT_NEAR(square.scale, 0.46, 1e-12);
  EXPECT_NEAR(square.offset.x(), 40, 1e-9);
  EXPECT_NEAR(square.offset.y(), 270, 1e-9);
  const PoolFit wide = poolFit(3000, 1000);
  EXPECT_NEAR(wide.scale, 0.92, 1e-12);
  EXPECT_NEAR(wide.offset.x(), (3000 - 1840) / 2.0, 1e-9);
  EXPECT_NEAR(wide.offset.y(), 40, 1e-9);
  const QPointF p(321, 654);
  EXPECT_NEAR(wide.toTable(wide.toView(p)).x(), p.x(), 1e-9);

  // Pulling back: the shot goes away from the pointer, 520 units is full.
  const PoolPull half = poolPull({1000, 500}, {740, 500});
  EXPECT_NEAR(half.angle, 0, 1e-12);
  EXPECT_NEAR(half.power, 0.5, 1e-12);
  const PoolPull full = poolPull({1000, 500}, {1000, 1200});
  EXPECT_NEAR(full.angle, -std::numbers::pi / 2, 1e-12);
  EXPECT_EQ(full.power, 1);
}

TEST(PoolAim, TheTargetIsTheFirstBallTheCueBallWouldTouch) {
  const QList<PoolBall> balls{{0, 500, 500}, {3, 1000, 500}, {5, 800, 530},
                              {9, 700, 600}, {12, 400, 500}, {2, 900, 300, true}};
  const struct {
    const char* name;
    QPointF cue;
    double angle;
    int id;  // -1 for none
    QPointF ghost;
  } cases[] = {
      {"straight on: the nearer ball half across the line", {500, 500}, 0, 5, {800 - std::sqrt(44.0 * 44 - 900), 500}},
      {"behind the cue ball counts not", {350, 500}, std::numbers::pi, -1, {}},
      {"nothing within 44 of the line", {500, 500}, -std::numbers::pi / 2, -1, {}},
      {"a pocketed ball is not in the way", {500, 500}, std::atan2(-200, 400), -1, {}},
      {"straight through a centre", {500, 600}, 0, 9, {656, 600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PoolAimTarget> t = poolAimTarget(c.cue, c.angle, balls);
    if (c.id < 0) {
      EXPECT_FALSE(t.has_value());
      continue;
    }
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->id, c.id);
    EXPECT_NEAR(t->ghost.x(), c.ghost.x(), 1e-9);
    EXPECT_NEAR(t->ghost.y(), c.ghost.y(), 1e-9);
  }
}
