// Four okey controllers at one stand-in table over loopback, from fixed
// deals: the frames each action writes, what each seat is shown, what the
// room refuses, a hand won by going out and one drawn on an empty pile.
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "features/games/okey/presentation/controllers/okey_controller.h"
#include "support/api_base.h"
#include "support/fake_service.h"
#include "support/game_server.h"
#include "support/okey_room_rules.h"
#include "support/test_async.h"
#include "support/voice_session_as.h"

#include <gtest/gtest.h>

namespace tavrune {
namespace {

using testing::spinUntil;

const QString kOkeyTable = QStringLiteral("vc-okey");
const QStringList kOkeySeats = {"Ana", "bora", "Cem", "deniz"};

// Green 13 is the okey tile (indicator green 12). Seat 0 holds R1-R7 and
// B1-B7, finished, and K9 to discard; the others hold what is left, and the
// pile the rest, or only `pile` tiles of it.
OkeyDeal okeyFixedDeal(int pileSize = -1) {
  OkeyDeal deal;
  deal.indicator = 24;
  deal.okeyColor = 1;
  deal.okeyNum = 13;
  QList<int> rest = okeyTileSet();
  rest.removeOne(24);
  const QList<int> winner = {0, 1, 2, 3, 4, 5, 6, 26, 27, 28, 29, 30, 31, 32, 47};
  for (int t : winner) rest.removeOne(t);
  deal.racks = {winner};
  for (int seat = 1; seat < 4; ++seat) deal.racks.append(rest.mid((seat - 1) * 14, 14));
  rest = rest.mid(3 * 14);
  deal.pile = pileSize < 0 ? rest : rest.mid(0, pileSize);
  return deal;
}

class OkeyRoomPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::pointApiAt(service.baseUrl());
    for (const QString& name : kOkeySeats) {
      server.addUser(QStringLiteral("tok-") + name, name);
      voices.push_back(testing::voiceSessionAs(service, name.toUpper()));
    }
  }
  void TearDown() override {
    controllers.clear();
    voices.clear();
    ServerConfig::setAddresses(ServiceAddresses::defaults());
  }
  testing::OkeyRoomRules& rules() { return *static_cast<testing::OkeyRoomRules*>(server.rules(kOkeyTable)); }
  void seatAll(const OkeyDeal& deal) {
    for (int i = 0; i < kOkeySeats.size(); ++i) {
      const QString token = QStringLiteral("tok-") + kOkeySeats.at(i);
      auto c = std::make_unique<OkeyController>(*voices[i], kOkeyTable,
                                                [token]() -> std::optional<QString> { return token; });
      c->start();
      ASSERT_TRUE(spinUntil([&] { return c->state().joined.size() == i + 1; }));
      controllers.push_back(std::move(c));
    }
    rules().setNextDeal(deal);
    at(0).requestStart();
    ASSERT_TRUE(spinUntil([&] { return everyone([](OkeyController& c) { return c.state().phase == "play"; }); }));
  }
  OkeyController& at(int seat) { return *controllers[seat]; }
  bool everyone(const std::function<bool(OkeyController&)>& holds) {
    return std::all_of(controllers.begin(), controllers.end(), [&](const auto& c) { return holds(*c); });
  }
  QString lastSentText(const QString& name) const {
    for (int i = server.frames().size() - 1; i >= 0; --i) {
      if (server.frames().at(i).user == name) return server.frames().at(i).text;
    }
    return {};
  }
  // The reasons of the refusals since `from`, sorted: seats' frames arrive
  // in any order.
  QStringList refusedSince(int from) const {
    QStringList out;
    for (int i = from; i < server.refusals().size(); ++i) out.append(server.refusals().at(i).reason);
    out.sort();
    return out;
  }
  // Waits until every seat saw the state the room holds now.
  bool settle() {
    const int pile = rules().pileCount();
    const QString phase = rules().phase();
    return spinUntil([&] {
      return everyone([&](OkeyController& c) { return c.state().pileCount == pile && c.state().phase == phase; });
    });
  }

  ScopedVirtualClock clock;
  testing::FakeService service;
  testing::GameServer server{service, QString::fromLatin1(testing::kOkeyRoomKey),
                             [](const testing::GameRoomEnv& env) {
                               return std::make_unique<testing::OkeyRoomRules>(env, true);
                             }};
  std::vector<std::unique_ptr<VoiceSession>> voices;
  std::vector<std::unique_ptr<OkeyController>> controllers;
};

TEST_F(OkeyRoomPlayTest, EachSeatSeesItsOwnRackAndAFinishedHandGoesOut) {
  seatAll(okeyFixedDeal());
  EXPECT_EQ(at(0).state().rack.size(), 15);
  EXPECT_EQ(at(1).state().rack, okeyFixedDeal().racks.at(1));
  EXPECT_TRUE(at(0).state().racks.isEmpty());
  EXPECT_TRUE(at(0).isMyTurn());
  EXPECT_TRUE(at(0).canDiscard());  // the starter has "drawn"
  EXPECT_FALSE(at(1).isMyTurn());
  EXPECT_EQ(at(2).state().handCounts.value("Ana"), 15);
  EXPECT_EQ(at(0).state().okeyTile(), 25);
  EXPECT_FALSE(at(0).canGoOut(0));
  ASSERT_TRUE(at(0).canGoOut(47));

  at(0).discard(47, true);
  ASSERT_TRUE(spinUntil([&] { return everyone([](OkeyController& c) { return c.state().phase == "end"; }); }));
  EXPECT_EQ(lastSentText("Ana"), R"({"op":"discard","tile":47,"goOut":true})");
  EXPECT_EQ(at(3).state().winner, "Ana");
  EXPECT_TRUE(at(0).state().won("ana"));
  EXPECT_EQ(at(3).state().racks.value("bora"), okeyFixedDeal().racks.at(1));
  // Its own 101 scoring: each loser adds the numbers left on his rack.
  int bora = 0;
  const auto deal = okeyFixedDeal();
  for (int t : deal.racks.at(1)) {
    if (t != 25 && t != kOkFakeOkey) bora += t % 13 + 1;
  }
  EXPECT_EQ(at(2).state().scores.value("bora"), bora);
  EXPECT_EQ(at(2).state().scores.value("Ana"), 0);
}

TEST_F(OkeyRoomPlayTest, AnEmptyPileEndsTheHandAsADraw) {
  seatAll(okeyFixedDeal(2));
  at(0).discard(0, false);
  ASSERT_TRUE(spinUntil([&] { return at(1).isMyTurn(); }));
  for (int seat : {1, 2}) {
    OkeyController& c = at(seat);
    ASSERT_TRUE(spinUntil([&] { return c.canDrawPile(); })) << seat;
    c.drawPile();
    ASSERT_TRUE(spinUntil([&] { return c.canDiscard(); })) << seat;
    EXPECT_EQ(c.state().rack.size(), 15);
    c.discard(c.state().rack.first(), false);
  }
  ASSERT_TRUE(spinUntil([&] { return everyone([](OkeyController& c) { return c.state().phase == "end"; }); }));
  EXPECT_TRUE(at(0).state().winner.isEmpty());
  EXPECT_EQ(at(0).state().pileCount, 0);
  EXPECT_TRUE(lastSentText("bora").startsWith(QStringLiteral(R"({"op":"discard","tile":)")));
}

// Refused moves change nothing; the sender is sent the state again, so a
// rack that dropped a tile locally gets it back.
TEST_F(OkeyRoomPlayTest, TheRoomRefusesWhatTheRulesForbid) {
  seatAll(okeyFixedDeal());
  const int before = server.refusals().size();
  at(1).drawPile();                // out of turn
  at(0).drawPile();                // the starter has drawn already
  at(0).discard(48, false);        // not held
  at(0).discard(0, true);          // the rest is not finished
  ASSERT_TRUE(spinUntil([&] { return server.refusals().size() == before + 4; }));
  EXPECT_EQ(refusedSince(before), (QStringList{"drawn already", "not finished", "not your tile", "not your turn"}));
  EXPECT_EQ(rules().rackOf("Ana").size(), 15);

  at(0).discard(0, false);
  ASSERT_TRUE(spinUntil([&] { return at(1).isMyTurn(); }));
  at(1).drawDiscard();  // Ana's pile is bora's left: it holds R1
  ASSERT_TRUE(spinUntil([&] { return at(1).canDiscard(); }));
  EXPECT_EQ(lastSentText("bora"), R"({"op":"draw","source":"discard"})");
  EXPECT_TRUE(at(1).state().rack.contains(0));
  at(1).discard(0, false);
  ASSERT_TRUE(spinUntil([&] { return at(2).isMyTurn(); }));
  const int refused = server.refusals().size();
  at(3).drawDiscard();                               // out of turn
  at(2).discard(at(2).state().rack.first(), false);  // before drawing
  at(2).drawPile();
  at(2).drawDiscard();                               // a second draw
  ASSERT_TRUE(spinUntil([&] { return server.refusals().size() == refused + 3; }));
  EXPECT_EQ(refusedSince(refused), (QStringList{"draw first", "drawn already", "not your turn"}));
  ASSERT_TRUE(spinUntil([&] { return at(2).canDiscard() && at(2).state().rack.size() == 15; }));
}

TEST_F(OkeyRoomPlayTest, AMissedTurnDrawsAndDiscardsForThePlayer) {
  seatAll(okeyFixedDeal());
  const qint64 deadline = at(0).state().deadlineMs;
  EXPECT_EQ(at(0).secondsLeft(), testing::OkeyRoomRules::kTurnMs / 1000);
  clock->advance(deadline - clock->nowMs());
  ASSERT_TRUE(spinUntil([&] { return at(1).isMyTurn() && at(0).state().rack.size() == 14; }));
  const int pile = at(1).state().pileCount;
  clock->advance(at(1).state().deadlineMs - clock->nowMs());
  ASSERT_TRUE(spinUntil([&] { return at(2).isMyTurn(); }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(at(1).state().pileCount, pile - 1);
  EXPECT_EQ(at(1).state().rack.size(), 14);
  EXPECT_EQ(at(1).state().discards.value("bora").size(), 1);
}

}  // namespace
}  // namespace tavrune
