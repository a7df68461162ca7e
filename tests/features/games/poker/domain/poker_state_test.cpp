#include "features/games/poker/domain/poker_bet_rules.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace {

using tavrune::PkRaiseChooser;
using tavrune::PkState;

std::optional<PkState> pokerRead(const char* json) {
  return PkState::fromJson(QJsonDocument::fromJson(QByteArray(json)).object());
}

TEST(PokerState, Defaults) {
  const std::optional<PkState> s = pokerRead("{}");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->phase, "lobby");
  EXPECT_EQ(s->sb, 10);
  EXPECT_EQ(s->bb, 20);
  EXPECT_EQ(s->pot, 0);
  EXPECT_TRUE(s->seats.isEmpty());
  const PkState initial;
  EXPECT_EQ(initial.phase, s->phase);
  EXPECT_EQ(initial.bb, s->bb);
}

TEST(PokerState, StrictFramesAreReadWholeOrNotAtAll) {
  struct Case {
    const char* frame;
    bool readable;
  };
  const std::vector<Case> cases = {
      {R"({"pot":12.9})", true},
      {R"({"pot":null,"street":null})", true},
      {R"({"pot":"12"})", false},
      {R"({"deadlineMs":true})", false},
      {R"({"seats":{}})", false},
      {R"({"seats":null})", true},
      {R"({"seats":[5,"x",{"id":"a"}]})", true},
      {R"({"seats":[{"id":"a","stack":"100"}]})", false},
      {R"({"seats":[{"id":"a","cards":[{"r":"A"}]}]})", false},
      {R"({"joined":"ann"})", false},
      {R"({"winners":{"a":1}})", false},
      {R"({"wins":"ann"})", false},
      {R"({"wins":[{"id":"a","amount":[1]}]})", false},
      {R"({"wins":[3,{"id":"a","amount":50,"board":"yes"}]})", true},
      {R"({"board":"AKQ","you":5})", true},
      {R"({"board":[{"r":14,"s":"1"}]})", false},
  };
  for (const Case& c : cases) EXPECT_EQ(pokerRead(c.frame).has_value(), c.readable) << c.frame;
}

TEST(PokerState, ReadingRules) {
  const std::optional<PkState> s = pokerRead(
      R"({"phase":"play","street":5,"pot":12.9,"currentBet":1e30,"seats":[5,{"id":"Ann","stack":100,"folded":"true",)"
      R"("allIn":1,"cards":"AK"},{"id":"bob","turn":true,"cards":[{"r":14},7,{"r":10.5,"s":2}]}],)"
      R"("joined":["a",2,null],"reveal":"true","handOver":true,"winners":["bob"],)"
      R"("wins":[{"id":"bob","amount":30,"desc":"Pair","cards":[{"r":9,"s":3}],"board":true}],"splitNote":"kicker"})");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->street, "5");
  EXPECT_EQ(s->pot, 12);
  EXPECT_EQ(s->currentBet, std::numeric_limits<qint64>::max());
  ASSERT_EQ(s->seats.size(), 2);
  EXPECT_EQ(s->seats[0].id, "Ann");
  EXPECT_EQ(s->seats[0].stack, 100);
  EXPECT_EQ(s->seats[0].bet, 0);
  EXPECT_FALSE(s->seats[0].folded);
  EXPECT_FALSE(s->seats[0].allIn);
  EXPECT_TRUE(s->seats[0].cards.isEmpty());
  EXPECT_TRUE(s->seats[1].turn);
  EXPECT_EQ(s->seats[1].cards, (QList<tavrune::PkCard>{{14, 0}, {10, 2}}));
  EXPECT_EQ(s->joined, QStringList({"a", "2", ""}));
  EXPECT_FALSE(s->reveal);
  EXPECT_TRUE(s->handOver);
  ASSERT_EQ(s->wins.size(), 1);
  EXPECT_EQ(s->wins[0].amount, 30);
  EXPECT_EQ(s->wins[0].desc, "Pair");
  EXPECT_EQ(s->wins[0].cards, (QList<tavrune::PkCard>{{9, 3}}));
  EXPECT_EQ(s->splitNote, "kicker");
}

TEST(PokerState, QuestionsForTheUser) {
  const std::optional<PkState> s =
      pokerRead(R"({"phase":"play","toAct":"BOB","you":"ann","seats":[{"id":"Ann","stack":5},{"id":"bob","stack":900,"bet":60}]})");
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->mySeat("BOB"));
  EXPECT_EQ(s->mySeat("BOB")->id, "bob");
  EXPECT_TRUE(s->isMyTurn("bob"));
  EXPECT_FALSE(s->isMyTurn("ann"));
  EXPECT_EQ(s->maxRaiseTo("Bob"), 960);
  EXPECT_EQ(s->maxRaiseTo("cy"), 0);
  EXPECT_EQ(s->mySeat("cy"), nullptr);

  // My turn without a seat: no bar.
  const std::optional<PkState> unseated = pokerRead(R"({"phase":"play","toAct":"cy","seats":[{"id":"bob"}]})");
  ASSERT_TRUE(unseated);
  EXPECT_TRUE(unseated->isMyTurn("cy"));
  EXPECT_EQ(unseated->maxRaiseTo("cy"), 0);
  EXPECT_FALSE(tavrune::pkActionBar(*unseated, "cy"));

  EXPECT_TRUE(pokerRead(R"({"joined":["a","b"]})")->canStart());
  EXPECT_FALSE(pokerRead(R"({"joined":["a"]})")->canStart());
  EXPECT_FALSE(pokerRead(R"({"phase":"play","joined":["a","b"]})")->canStart());
}

TEST(PokerState, ActionBar) {
  struct Case {
    const char* frame;
    bool shown, check;
    qint64 callAmt;
    bool raise;
  };
  const std::vector<Case> cases = {
      {R"({"toAct":"me","callAmt":0,"currentBet":40,"minRaise":20,"seats":[{"id":"me","stack":960}]})", true, true, 0, true},
      {R"({"toAct":"me","callAmt":40,"currentBet":40,"minRaise":20,"seats":[{"id":"me","stack":960}]})", true, false, 40, true},
      // A full raise does not fit: the third button is all-in.
      {R"({"toAct":"me","callAmt":40,"currentBet":40,"minRaise":20,"seats":[{"id":"me","stack":60}]})", true, false, 40, false},
      {R"({"toAct":"me","currentBet":40,"minRaise":20,"seats":[{"id":"me","stack":40,"bet":21}]})", true, true, 0, true},
      {R"({"toAct":"me","currentBet":9e18,"minRaise":9e18,"seats":[{"id":"me","stack":960}]})", true, true, 0, false},
      {R"({"toAct":"me","handOver":true,"seats":[{"id":"me","stack":960}]})", false, true, 0, false},
      {R"({"toAct":"you","seats":[{"id":"me","stack":960}]})", false, true, 0, false},
  };
  for (const Case& c : cases) {
    const std::optional<PkState> s = pokerRead(c.frame);
    ASSERT_TRUE(s) << c.frame;
    const auto bar = tavrune::pkActionBar(*s, "ME");
    ASSERT_EQ(bar.has_value(), c.shown) << c.frame;
    if (!bar) continue;
    EXPECT_EQ(bar->check, c.check) << c.frame;
    EXPECT_EQ(bar->callAmt, c.callAmt) << c.frame;
    EXPECT_EQ(bar->raise, c.raise) << c.frame;
  }
}

TEST(PokerState, RaiseChooser) {
  const std::optional<PkState> s = pokerRead(
      R"({"toAct":"me","street":"flop","pot":150,"currentBet":40,"minRaise":20,"seats":[{"id":"me","stack":960}]})");
  ASSERT_TRUE(s);
  std::optional<PkRaiseChooser> c = PkRaiseChooser::open(*s, "me");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->min(), 60);
  EXPECT_EQ(c->max(), 960);
  EXPECT_EQ(c->value(), 60);
  c->stepDown();
  EXPECT_EQ(c->value(), 60);
  c->setValue(950);
  c->stepUp();
  EXPECT_EQ(c->value(), 960);
  c->presetHalfPot();
  EXPECT_EQ(c->value(), 115);
  c->presetPot();
  EXPECT_EQ(c->value(), 190);
  c->presetMin();
  EXPECT_EQ(c->value(), 60);
  c->setValue(5000);
  EXPECT_EQ(c->value(), 960);
  c->setValue(-3);
  EXPECT_EQ(c->value(), 60);

  struct Confirm {
    double value;
    std::optional<qint64> raiseTo;  // nothing: all-in
  };
  for (const Confirm& k : std::vector<Confirm>{{960, std::nullopt}, {959.6, std::nullopt}, {959.4, 959}, {400, 400},
                                               {400.5, 401}, {60.49, 60}}) {
    c->setValue(k.value);
    EXPECT_EQ(c->confirmedRaiseTo(), k.raiseTo) << k.value;
  }
  c->presetAllIn();
  EXPECT_EQ(c->shown(), 960);
  EXPECT_FALSE(c->confirmedRaiseTo());

  // Only offered when a full raise fits.
  const std::optional<PkState> shortStack =
      pokerRead(R"({"toAct":"me","currentBet":40,"minRaise":20,"seats":[{"id":"me","stack":60}]})");
  EXPECT_FALSE(PkRaiseChooser::open(*shortStack, "me"));
  // The step is the big blind; a missing one is 20.
  const std::optional<PkState> bigBlind =
      pokerRead(R"({"toAct":"me","bb":50,"currentBet":0,"minRaise":50,"seats":[{"id":"me","stack":500}]})");
  std::optional<PkRaiseChooser> b = PkRaiseChooser::open(*bigBlind, "me");
  ASSERT_TRUE(b);
  b->stepUp();
  EXPECT_EQ(b->value(), 100);
}

TEST(PokerState, RaiseChooserEndsWhenItsBasisChanges) {
  const char* base =
      R"({"toAct":"me","street":"flop","pot":150,"currentBet":40,"minRaise":20,"seats":[{"id":"me","stack":960}]})";
  const std::optional<PkState> opened = pokerRead(base);
  const std::optional<PkRaiseChooser> c = PkRaiseChooser::open(*opened, "me");
  ASSERT_TRUE(c);
  struct Case {
    const char* frame;
    bool outdated;
  };
  const std::vector<Case> cases = {
      {base, false},
      // The pot and the deadline are no part of the bounds.
      {R"({"toAct":"me","street":"flop","pot":400,"deadlineMs":99,"currentBet":40,"minRaise":20,"seats":[{"id":"me","stack":960}]})", false},
      {R"({"toAct":"me","street":"flop","currentBet":40,"minRaise":20,"seats":[{"id":"me","stack":900,"bet":60}]})", false},
      {R"({"toAct":"bob","street":"flop","currentBet":40,"minRaise":20,"seats":[{"id":"me","stack":960}]})", true},
      {R"({"toAct":"me","street":"flop","handOver":true,"currentBet":40,"minRaise":20,"seats":[{"id":"me","stack":960}]})", true},
      {R"({"toAct":"me","street":"turn","currentBet":40,"minRaise":20,"seats":[{"id":"me","stack":960}]})", true},
      {R"({"toAct":"me","street":"flop","currentBet":80,"minRaise":20,"seats":[{"id":"me","stack":960}]})", true},
      {R"({"toAct":"me","street":"flop","currentBet":40,"minRaise":40,"seats":[{"id":"me","stack":960}]})", true},
      {R"({"toAct":"me","street":"flop","currentBet":40,"minRaise":20,"seats":[{"id":"me","stack":700}]})", true},
      {R"({"toAct":"me","street":"flop","currentBet":40,"minRaise":20,"seats":[{"id":"bob","stack":960}]})", true},
  };
  for (const Case& k : cases) {
    const std::optional<PkState> next = pokerRead(k.frame);
    ASSERT_TRUE(next) << k.frame;
    EXPECT_EQ(c->outdatedBy(*next, "me"), k.outdated) << k.frame;
  }
}

// The lobby shows the first names by code units, letter case counting, and
// "+N" for the rest, whatever order and size the room comes in.
TEST(PokerLobbyPlan, TheFirstNamesInTheLobbysOrderAndAnExactCount) {
  const auto pokerNames = [](int count, int step) {
    QStringList out;
    for (int i = 0; i < count; ++i) out.append(QStringLiteral("n%1").arg((i * step) % count, 5, 10, QLatin1Char('0')));
    return out;
  };
  const auto firstSorted = [](QStringList all) {
    std::stable_sort(all.begin(), all.end());
    return all.mid(0, tavrune::kRoomNamesShown);
  };
  const QStringList big = pokerNames(20000, 7919);
  const QStringList reversed = [&] {
    QStringList out = firstSorted(pokerNames(30, 1));
    std::reverse(out.begin(), out.end());
    return out + QStringList{"n00029", "n00028", "n00027", "n00026", "n00025", "n00024"};
  }();
  // A capital sorts before every small letter: a late "Zed" enters a full list.
  const QStringList capitalLast = pokerNames(25, 1).replaceInStrings("n", "b") << "Zed";
  const struct {
    const char* name;
    QStringList joined;
    QString me;
    QStringList shown;
    int more;
    bool joinedMe;
  } cases[] = {
      {"empty", {}, "me", {}, 0, false},
      {"letter case counts in the order", {"bob", "Zed", "emre", "Ann"}, "zed", {"Ann", "Zed", "bob", "emre"}, 0, true},
      {"code units past ASCII",
       {"\u00e9mile", "zoe", "\u0130pek", "Emre"},
       "ME",
       {"Emre", "zoe", "\u00e9mile", "\u0130pek"},
       0,
       false},
      {"the same name twice", {"bob", "ann", "bob"}, "BOB", {"ann", "bob", "bob"}, 0, true},
      {"the smallest names last", reversed, "n00000", firstSorted(reversed), 6, true},
      {"a capital after a full list", capitalLast, "zed", firstSorted(capitalLast), 2, true},
      {"20,000 in a scattered order", big, "N19999", firstSorted(big), 20000 - 24, true},
      {"the user past the names shown", big, "n20000", firstSorted(big), 20000 - 24, false},
  };
  for (const auto& c : cases) {
    const tavrune::PokerLobbyPlan plan = tavrune::pokerLobbyPlanFor(tavrune::RoomNames(c.joined), c.me);
    EXPECT_EQ(plan.names, c.shown) << c.name;
    EXPECT_EQ(plan.moreNames, c.more) << c.name;
    EXPECT_EQ(plan.joined, c.joinedMe) << c.name;
    // As the page meets it: the list the state keeps from its frame.
    const std::optional<tavrune::PkState> read =
        tavrune::PkState::fromJson(QJsonObject{{"joined", QJsonArray::fromStringList(c.joined)}});
    ASSERT_TRUE(read) << c.name;
    const tavrune::PokerLobbyPlan fromState = tavrune::pokerLobbyPlanFor(read->joined, c.me);
    EXPECT_EQ(fromState.names, c.shown) << c.name;
    EXPECT_EQ(fromState.moreNames, c.more) << c.name;
    EXPECT_EQ(fromState.joined, c.joinedMe) << c.name;
  }
  // Read from a frame's list, leaving out the seated as the chips do.
  const tavrune::RoomNames fromFrame =
      tavrune::RoomNames::fromJson(QJsonDocument::fromJson(R"(["cy","Al",7,"bo"])").array()).without({"AL"});
  const tavrune::PokerLobbyPlan plan = tavrune::pokerLobbyPlanFor(fromFrame, "bo");
  EXPECT_EQ(plan.names, (QStringList{"7", "bo", "cy"}));
  EXPECT_TRUE(plan.joined);
}

}  // namespace
