// The camp's geometry by hand-worked cases.
#include "features/games/caravan/domain/caravan_rules.h"

#include <gtest/gtest.h>

namespace tavrune {
namespace {

// Checks the pure geometry functions of the camp: what blocks a player, how a step slides, and
// which vent, victim or task is in reach. Most cases run on the real camp, whose coordinates the
// expected values were worked out from; where a rule needs a tie or an empty field, a small map
// with its own walls, vents or stations is used instead. Nothing is shared or changed between
// tests, so their order does not matter.
const CaravanMapData& cvCamp() { return CaravanMapData::camp(); }

TEST(CaravanMapTest, WallsGrowByThePlayerRadius) {
  // The central block: 1120..1280 by 720..880.
  struct Case {
    double x, y;
    bool blocked;
    const char* what;
  };
  const Case cases[] = {
      {1094, 800, true, "exactly 26 left of the side"},    {1093.999, 800, false, "26.001 away"},
      {1306, 800, true, "exactly 26 right"},               {1200, 906, true, "exactly 26 below"},
      {1200, 906.001, false, "26.001 below"},              {1094, 694, true, "on the grown corner"},
      {1093.9, 693.9, false, "beyond the grown corner"},   {1200, 1000, false, "the spawn"},
  };
  for (const Case& c : cases) EXPECT_EQ(cvBlocked(cvCamp(), c.x, c.y), c.blocked) << c.what;
}

// A blocked step is tried again with x alone, then with y alone, and otherwise stays put. From
// 1090, 800 to 1100, 810 both the full step and 1100, 800 are blocked, so the player ends at 1090,
// 810.
TEST(CaravanMapTest, StepsSlideAlongWallsXBeforeY) {
  struct Case {
    CvVec from, to, end;
    const char* what;
  };
  const Case cases[] = {
      {{1000, 1000}, {1010, 1010}, {1010, 1010}, "a free step"},
      // Moving down-right into the left side of the central block keeps the y part.
      {{1090, 800}, {1100, 810}, {1090, 810}, "diagonal into a side slides along it"},
      // Moving up-right into the bottom of the block keeps the x part.
      {{1200, 910}, {1210, 900}, {1210, 910}, "diagonal into the bottom slides along it"},
      // Into the grown corner where either single-axis move is blocked too.
      {{1093, 700}, {1095, 695}, {1093, 695}, "x blocked, y free"},
      // Into the inner corner of the north-west room's L of walls.
      {{570, 530}, {580, 540}, {570, 530}, "a corner where both single-axis moves are blocked: stays"},
      {{100, 100}, {-500, 2000}, {100, 100}, "clamped then blocked by the border walls"},
      {{0, 0}, {10, 10}, {0, 0}, "from outside the clamp into a border: stays"},
  };
  for (const Case& c : cases) {
    const CvVec end = cvResolve(cvCamp(), c.from, c.to);
    EXPECT_NEAR(end.x, c.end.x, 1e-9) << c.what;
    EXPECT_NEAR(end.y, c.end.y, 1e-9) << c.what;
  }
  CaravanMapData open;
  open.walls = {{5000, 5000, 1, 1}};
  EXPECT_EQ(cvResolve(open, {0, 0}, {-10, 3000}), (CvVec{26, 1574})) << "clamped when free";
  // The grown wall spans -26..126 by 1474..1626, so the clamped target 26, 1574 is blocked. The
  // x-only step to 26, 0 is free, and its y stays 0, below the clamp's 26.
  open.walls = {{0, 1500, 100, 100}};
  EXPECT_EQ(cvResolve(open, {0, 0}, {-10, 1600}), (CvVec{26, 0})) << "a slide keeps the other coordinate unclamped";
}

TEST(CaravanMapTest, ReachesAreInclusive) {
  EXPECT_TRUE(cvNearEmergency(cvCamp(), {1200, 890}));
  EXPECT_FALSE(cvNearEmergency(cvCamp(), {1200, 889.99}));
  CaravanMapData two;
  two.walls = {{0, 0, 1, 1}};
  // From 30, 0 both vents are exactly 70 away, so list order decides. From 170.01, 0 the nearer
  // one is 70.01 away and out of reach.
  two.vents = {{7, {100, 0}, {}}, {8, {-40, 0}, {}}};
  EXPECT_EQ(cvVentNear(two, {30, 0})->id, 7) << "both within 70: the earlier one, exactly 70 counts";
  EXPECT_EQ(cvVentNear(two, {-20, 0})->id, 8);
  EXPECT_FALSE(cvVentNear(two, {170.01, 0}).has_value());
}

// A tie goes to the later candidate, the opposite of the vents. The reach of 90 is inclusive, and
// a candidate whose flag is false is passed over even at 10 units.
TEST(CaravanMapTest, TheKillTargetIsTheNearestAndTheLaterOnATie) {
  const QList<CvKillCandidate> two = {{"a", {60, 0}, true}, {"b", {-60, 0}, true}};
  EXPECT_EQ(cvKillTarget({0, 0}, two), QStringLiteral("b"));
  EXPECT_EQ(cvKillTarget({0, 0}, {{"a", {90, 0}, true}}), QStringLiteral("a"));
  EXPECT_FALSE(cvKillTarget({0, 0}, {{"a", {90.01, 0}, true}}).has_value());
  EXPECT_FALSE(cvKillTarget({0, 0}, {{"a", {10, 0}, false}}).has_value());
}

TEST(CaravanMapTest, TheFirstListedTaskWinsNotTheNearest) {
  const CvVec at{1200, 460};  // wires_mid 40 away
  EXPECT_EQ(cvTaskNear(cvCamp(), at, {"crank_mid", "wires_mid"}, {}), QStringLiteral("wires_mid"));
  CaravanMapData two = cvCamp();
  // From 1200, 460 "far" is 70 away and "near" only 10, yet "far" wins until it is in the last
  // argument, the finished tasks.
  two.stations = {{"far", {1200, 530}, "far"}, {"near", {1200, 470}, "near"}};
  EXPECT_EQ(cvTaskNear(two, at, {"far", "near"}, {}), QStringLiteral("far"));
  EXPECT_EQ(cvTaskNear(two, at, {"far", "near"}, {"far"}), QStringLiteral("near"));
  EXPECT_FALSE(cvTaskNear(two, at, {"nowhere"}, {}).has_value());
}

}  // namespace
}  // namespace tavrune
