#include "features/games/headball/domain/hb_state.h"

#include "support/json_text.h"

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::jsonObject;

TEST(HbState, ReadsFramesKeyByKey) {
  const HbState empty = HbState::fromJson(QJsonObject{}).value();
  EXPECT_EQ(empty.phase, "lobby");
  EXPECT_EQ(empty.ballX, 700);
  EXPECT_EQ(empty.ballY, 240);
  EXPECT_EQ(empty.scores, (QList<int>{0, 0}));
  EXPECT_FALSE(empty.freeze);

  const HbState s = HbState::fromJson(jsonObject(R"({"phase":"play","joined":["ali",7],
      "players":[{"id":42,"x":100,"y":550.5,"dir":-1.5,"kicking":true,"grounded":false},3,{"id":"b"}],
      "ball":{"x":10},"freeze":"true","winner":null,"target":3,"chFrom":"a","chTo":"b"})"))
                        .value();
  EXPECT_EQ(s.joined, (QStringList{"ali", "7"}));
  ASSERT_EQ(s.players.size(), 2);  // the item that is not an object is skipped
  EXPECT_EQ(s.players[0].id, "42");
  EXPECT_EQ(s.players[0].dir, -1);
  EXPECT_DOUBLE_EQ(s.players[0].y, 550.5);
  EXPECT_TRUE(s.players[0].kicking);
  EXPECT_EQ(s.players[1].dir, 1);
  EXPECT_FALSE(s.players[1].kicking);
  EXPECT_EQ(s.ballX, 10);
  EXPECT_EQ(s.ballY, 240);
  EXPECT_FALSE(s.freeze);  // only the JSON value true
  EXPECT_EQ(s.winner, "");
  EXPECT_EQ(s.chTo, "b");
}

TEST(HbState, ScoresArePaddedAndReadWithBounds) {
  const struct {
    const char* frame;
    QList<int> scores;
  } cases[] = {
      {R"({"scores":[3]})", {3, 0}},
      {R"({"scores":[]})", {0, 0}},
      {R"({"scores":[1,null]})", {1, 0}},
      {R"({"scores":[1,2,9]})", {1, 2, 9}},
      {R"({"scores":[2.9,1]})", {2, 1}},
  };
  for (const auto& c : cases) {
    const HbState s = HbState::fromJson(jsonObject(c.frame)).value();
    EXPECT_EQ(s.scores, c.scores) << c.frame;
  }
  const HbState s = HbState::fromJson(jsonObject(R"({"scores":[1,2,9]})")).value();
  EXPECT_EQ(s.scoreOf(0), 1);
  EXPECT_EQ(s.scoreOf(1), 2);
  EXPECT_EQ(s.scoreOf(2), 0);  // a third item belongs to no seat
  EXPECT_EQ(s.scoreOf(-1), 0);
}

TEST(HbState, FramesOfTheWrongShapeAreDropped) {
  for (const char* frame : {R"({"players":{}})", R"({"scores":"1:0"})", R"({"scores":["1"]})",
                            R"({"players":[{"x":"3"}]})", R"({"players":[{"dir":"left"}]})",
                            R"({"target":"3"})", R"({"ball":{"y":"top"}})"}) {
    EXPECT_FALSE(HbState::fromJson(jsonObject(frame)).has_value()) << frame;
  }
}

TEST(HbState, OnlyTheFirstTwoSeatsPlayAndAnEmptyNameHasNone) {
  const HbState s =
      HbState::fromJson(jsonObject(R"({"players":[{"id":"ali"},{"id":"bo"},{"id":"cem"},{"id":""}]})")).value();
  EXPECT_EQ(s.seatOf("Ali"), 0);
  EXPECT_EQ(s.seatOf("bo"), 1);
  EXPECT_EQ(s.seatOf("cem"), -1);  // a third entry watches
  EXPECT_EQ(s.seatOf(""), -1);
  EXPECT_EQ(s.seatOf("dan"), -1);
}
