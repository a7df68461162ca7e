#include "features/games/backgammon/domain/backgammon_logic.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>
#include <tuple>

namespace tavrune {
namespace {

struct BgPointCount {
  int point;
  int count;  // > 0 white, < 0 black
};

BgState bgPosition(std::initializer_list<BgPointCount> points, QList<int> dice, int barW = 0, int barB = 0,
                   const char* turn = "w") {
  BgState s;
  s.board = QList<int>(kBgPoints, 0);
  for (const auto& p : points) s.board[p.point] = p.count;
  s.dice = dice;
  s.barW = barW;
  s.barB = barB;
  s.turn = QString::fromLatin1(turn);
  return s;
}

// The same position with the colours swapped and the board turned round:
// black must then have exactly the mirrored moves.
BgState bgMirrored(const BgState& s) {
  BgState m = s;
  m.board = QList<int>(kBgPoints, 0);
  for (int i = 0; i < kBgPoints && i < s.board.size(); ++i) m.board[kBgPoints - 1 - i] = -s.board[i];
  m.barW = s.barB;
  m.barB = s.barW;
  m.offW = s.offB;
  m.offB = s.offW;
  m.turn = s.turn == QLatin1String("w") ? QStringLiteral("b") : QStringLiteral("w");
  return m;
}

BgMove bgMirroredMove(const BgMove& mv) {
  auto point = [](int p) {
    if (p == kBgPoints) return -1;  // white's off becomes black's
    if (p == -1) return kBgPoints;
    return kBgPoints - 1 - p;
  };
  // -1 as a source is the bar for both sides.
  return {mv.from < 0 ? -1 : point(mv.from), point(mv.to), mv.die};
}

std::string bgMovesText(const QList<BgMove>& moves) {
  std::string out;
  for (const BgMove& m : moves)
    out += "(" + std::to_string(m.from) + "," + std::to_string(m.to) + "," + std::to_string(m.die) + ")";
  return out;
}

struct BgCase {
  const char* name;
  BgState state;
  QList<BgMove> expected;  // bgLegalMoves, in order
};

QList<BgCase> bgCases() {
  return {
      {"a decided game lists nothing", [] {
         BgState s = bgPosition({{10, 1}}, {3, 4});
         s.result = "w";
         return s;
       }(), {}},
      {"no dice lists nothing", bgPosition({{10, 1}}, {}), {}},
      {"dice outside 1..6 list nothing", bgPosition({{10, 1}}, {0, 7, -2}), {}},
      {"an empty board from the first snapshot lists nothing", [] {
         BgState s;
         s.dice = {3, 4};
         return s;
       }(), {}},
      {"entry: the blocked 3 lists nothing, the 5 enters hitting the blot on 19",
       bgPosition({{21, -2}, {19, -1}, {10, 1}}, {3, 5}, 1), {{-1, 19, 5}}},
      {"entry with both points blocked lists nothing and no other checker moves",
       bgPosition({{21, -2}, {19, -2}, {10, 1}}, {3, 5}, 1), {}},
      {"two on the bar: both enter, one with each die", bgPosition({{10, 1}}, {3, 5}, 2),
       {{-1, 21, 3}, {-1, 19, 5}}},
      {"two on the bar, one entry point blocked: only that entry, nothing else",
       bgPosition({{21, -3}, {10, 1}}, {3, 5}, 2), {{-1, 19, 5}}},
      {"a double on the bar enters once per distinct value", bgPosition({{10, 1}}, {4, 4, 4, 4}, 2),
       {{-1, 20, 4}}},
      {"a blot is open", bgPosition({{10, 1}, {6, -1}}, {4}), {{10, 6, 4}}},
      {"a point held by two is closed", bgPosition({{10, 1}, {6, -2}}, {4}), {}},
      {"bear-off with the exact die", bgPosition({{5, 1}, {2, 1}}, {6}), {{5, 24, 6}}},
      {"a higher die bears off from the highest point only", bgPosition({{3, 1}, {1, 1}}, {6}), {{3, 24, 6}}},
      {"a higher die never bears off below an occupied higher point",
       bgPosition({{4, 1}, {3, 1}}, {6}), {{4, 24, 6}}},
      {"no bear-off with a checker outside home", bgPosition({{3, 1}, {7, 1}}, {4}), {{7, 3, 4}}},
      {"white bears off from 3 with a 4", bgPosition({{3, 1}}, {4}), {{3, 24, 4}}},
      {"a lower die moves inside home instead", bgPosition({{3, 2}}, {2}), {{3, 1, 2}}},
      // 20 -> 16 leaves the 6 playable (16 -> 10); 5 -> 1 leaves none (20 -> 14
      // is held, 1 cannot bear off with 20 outside): both dice must be used.
      {"both dice must be used when a play allows it",
       bgPosition({{20, 1}, {5, 1}, {14, -2}, {8, -2}}, {4, 6}), {{20, 16, 4}}},
      // Either die alone, never both: the larger one.
      {"only one die fits: the larger", bgPosition({{20, 1}, {9, 1}, {14, -2}, {15, -2}}, {5, 6}),
       {{9, 3, 6}}},
      {"only the smaller die can be played: the smaller",
       bgPosition({{20, 1}, {9, 1}, {14, -2}, {15, -2}, {3, -2}}, {5, 6}), {{9, 4, 5}}},
      // 12 -> 7 is held, so only 6 first, and 6 -> 1 then uses the 5.
      {"one order of the dice is closed", bgPosition({{12, 1}, {7, -2}}, {5, 6}), {{12, 6, 6}}},
      {"four equal dice list each step once", bgPosition({{20, 1}, {12, 1}}, {5, 5, 5, 5}),
       {{12, 7, 5}, {20, 15, 5}}},
      // Bearing off the last checker wins at once, so the 5 need not wait for the 2.
      {"the last checker bears off with either die", bgPosition({{2, 1}, {12, -3}}, {5, 2}),
       {{2, 24, 5}, {2, 0, 2}}},
      {"more than four dice are cut to four", bgPosition({{12, 1}}, {1, 1, 1, 1, 1, 1}), {{12, 11, 1}}},
  };
}

TEST(BgRulesEngineTest, ListsTheStepsOfEachPosition) {
  for (const BgCase& c : bgCases()) {
    EXPECT_EQ(bgMovesText(bgLegalMoves(c.state)), bgMovesText(c.expected)) << c.name;
  }
}

TEST(BgRulesEngineTest, BlackHasTheMirroredStepsOfEveryPosition) {
  for (const BgCase& c : bgCases()) {
    QList<BgMove> mirrored;
    for (const BgMove& m : c.expected) mirrored.append(bgMirroredMove(m));
    // Points are visited upwards, so the mirror lists the same steps in
    // another order.
    QList<BgMove> got = bgLegalMoves(bgMirrored(c.state));
    const auto byFromThenDie = [](const BgMove& a, const BgMove& b) {
      return std::tie(a.from, a.die) < std::tie(b.from, b.die);
    };
    std::sort(got.begin(), got.end(), byFromThenDie);
    std::sort(mirrored.begin(), mirrored.end(), byFromThenDie);
    EXPECT_EQ(bgMovesText(got), bgMovesText(mirrored)) << c.name;
  }
}

TEST(BgRulesEngineTest, SingleDieStepsIgnoreHowManyDiceTheTurnMustUse) {
  // 5 -> 1 is a step of the 4 on its own, though it cannot begin a full play.
  const BgState s = bgPosition({{20, 1}, {5, 1}, {14, -2}, {8, -2}}, {4, 6});
  EXPECT_EQ(bgMovesText(bgMovesForDie(s, 4)), "(5,1,4)(20,16,4)");
  EXPECT_EQ(bgMovesText(bgMovesForDie(s, 6)), "");
  EXPECT_EQ(bgMovesText(bgMovesForDie(s, 0)), "");
  EXPECT_EQ(bgMovesText(bgMovesForDie(s, 7)), "");
  // Black's bear-off from 20 with a 4 goes to -1.
  EXPECT_EQ(bgMovesText(bgMovesForDie(bgPosition({{20, -1}}, {}, 0, 0, "b"), 4)), "(20,-1,4)");
}

TEST(BgRulesEngineTest, FourEqualDiceListWhatOneDieLists) {
  // With one value every step begins a longest play, so a double lists what
  // a single die of that value lists: checked over seeded random positions
  // with blocks, blots, the bar and bear-offs.
  std::mt19937 rng(33);
  for (int round = 0; round < 400; ++round) {
    BgState s;
    s.board = QList<int>(kBgPoints, 0);
    const int whites = 1 + int(rng() % 8);
    for (int i = 0; i < whites; ++i) s.board[rng() % 2 ? rng() % 24 : rng() % 9] += 1;
    for (int i = 0; i < 4; ++i) {
      const int p = int(rng() % 24);
      if (s.board[p] == 0) s.board[p] = -1 - int(rng() % 2);
    }
    s.barW = rng() % 5 == 0 ? 1 : 0;
    const int die = 1 + int(rng() % 6);
    s.dice = {die, die, die, die};
    EXPECT_EQ(bgMovesText(bgLegalMoves(s)), bgMovesText(bgMovesForDie(s, die))) << "round " << round;
  }
}

TEST(BgRulesEngineTest, ToJsonHoldsEveryField) {
  BgState s = bgPosition({{0, -2}, {23, 2}}, {3, 5}, 1, 2);
  s.offW = 3;
  s.result = "w";
  const QJsonObject j = s.toJson();
  EXPECT_EQ(j.keys().size(), 11);
  EXPECT_EQ(j.value("board").toArray().size(), 24);
  EXPECT_EQ(j.value("board").toArray().at(23).toInt(), 2);
  EXPECT_EQ(j.value("board").toArray().at(0).toInt(), -2);
  EXPECT_EQ(j.value("barW").toInt(), 1);
  EXPECT_EQ(j.value("barB").toInt(), 2);
  EXPECT_EQ(j.value("offW").toInt(), 3);
  EXPECT_EQ(j.value("turn").toString(), "w");
  EXPECT_EQ(j.value("dice").toArray(), (QJsonArray{3, 5}));
  EXPECT_EQ(j.value("result").toString(), "w");
  EXPECT_EQ(s.bar("w"), 1);
  EXPECT_EQ(s.bar("b"), 2);
}

TEST(BgRulesEngineTest, AnOpenPositionWithADoubleListsTheSameMovesEachTime) {
  // Fifteen checkers on fifteen points, a double that can be played in full
  // many ways and a few that end early.
  BgState s = bgPosition({{23, 1}, {22, 1}, {21, 1}, {20, 1}, {19, 1}, {17, 1}, {16, 1}, {15, 1}, {14, 1},
                          {13, 1}, {11, 1}, {10, 1}, {9, 1}, {8, 1}, {7, 1}, {0, -2}, {1, -2}, {2, -2}, {3, -2}},
                         {1, 1, 1, 1});
  // The search keeps no state between calls (bench/board_engines_bench.cpp
  // times this position).
  const auto first = bgLegalMoves(s);
  EXPECT_FALSE(first.isEmpty());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bgLegalMoves(s), first);
}

}  // namespace
}  // namespace tavrune
