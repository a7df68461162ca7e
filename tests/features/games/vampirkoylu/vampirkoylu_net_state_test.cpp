// The vampire village snapshot: lenient decoding, who may act on whom, the
// vote marks, and the page's own night pick.
#include "features/games/vampirkoylu/domain/vampirkoylu_net_state.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "features/games/vampirkoylu/domain/vk_night_pick.h"

namespace tavrune {
namespace {

VampirkoyluNetState vkFrom(const char* json) {
  const QString text = QString::fromUtf8(json);
  return *VampirkoyluNetState::fromJson(QJsonDocument::fromJson(QByteArray(json)).object(), text);
}

TEST(VampirkoyluNetStateTest, DecodingNeverFailsAndKeepsTheDefaults) {
  const VampirkoyluNetState empty = vkFrom("{}");
  EXPECT_EQ(empty.phase, QStringLiteral("lobby"));
  EXPECT_TRUE(empty.players.isEmpty());
  EXPECT_EQ(empty.nightNo, 0);
  EXPECT_TRUE(empty.votes.isEmpty());
  EXPECT_FALSE(empty.active());

  const VampirkoyluNetState odd = vkFrom(R"({"phase":null,"joined":"ann","players":["ann",7,null],"alive":{"a":1},
      "nightNo":"3","acted":2.9,"votes":{"zed":"ann","ann":null,"bob":5},"lastKilled":null,"lastLynched":4,
      "winner":false,"deadlineMs":"9","role":["v"],"mates":[null],"roles":[1,2],
      "peeks":[{"n":1.7,"t":"bob","v":true},{"t":""},{"n":2,"t":"cem","v":"true"},"x",{"n":"4","t":9}]})");
  EXPECT_EQ(odd.phase, QStringLiteral("lobby"));
  EXPECT_TRUE(odd.joined.isEmpty());
  EXPECT_EQ(odd.players, (QStringList{"ann", "7", "null"}));
  EXPECT_TRUE(odd.alive.isEmpty());
  EXPECT_EQ(odd.nightNo, 0);
  EXPECT_EQ(odd.acted, 2);
  // The frame's order, a null as the word and a number as its text.
  const VkNamedTexts votes{{"zed", "ann"}, {"ann", "null"}, {"bob", "5"}};
  EXPECT_EQ(odd.votes, votes);
  EXPECT_EQ(odd.lastKilled, QString());
  EXPECT_EQ(odd.lastLynched, QStringLiteral("4"));
  EXPECT_EQ(odd.winner, QStringLiteral("false"));
  EXPECT_EQ(odd.deadlineMs, 0);
  EXPECT_EQ(odd.role, QStringLiteral("[\"v\"]"));
  EXPECT_EQ(odd.mates, QStringList{"null"});
  EXPECT_TRUE(odd.roles.isEmpty());
  // A result without a target is dropped; "v" counts only as the boolean.
  ASSERT_EQ(odd.peeks.size(), 3);
  EXPECT_EQ(odd.peeks.at(0).n, 1);
  EXPECT_TRUE(odd.peeks.at(0).v);
  EXPECT_EQ(odd.peeks.at(1).t, QStringLiteral("cem"));
  EXPECT_FALSE(odd.peeks.at(1).v);
  EXPECT_EQ(odd.peeks.at(2).n, 0);
  EXPECT_EQ(odd.peeks.at(2).t, QStringLiteral("9"));
}

// Night targets for each viewer: a vampire never bites himself or a mate,
// the seer never inspects himself, the doctor may protect anyone alive,
// himself too; villagers, the dead and every phase but "night" get none.
TEST(VampirkoyluNetStateTest, NightTargetsFollowTheRoleRules) {
  const char* base = R"("players":["Ann","bob","Cem","dan","eve"],"alive":["Ann","bob","Cem","dan"])";
  struct Case {
    const char* what;
    const char* phase;
    const char* me;
    const char* mine;  // the viewer's own keys
    QStringList targets;
  };
  const Case cases[] = {
      {"a vampire", "night", "ann", R"("role":"v","mates":["CEM"])", {"bob", "dan"}},
      {"a lone vampire", "night", "Ann", R"("role":"v")", {"bob", "Cem", "dan"}},
      {"the seer", "night", "BOB", R"("role":"g")", {"Ann", "Cem", "dan"}},
      {"the doctor", "night", "dan", R"("role":"d")", {"Ann", "bob", "Cem", "dan"}},
      {"a villager", "night", "bob", R"("role":"k")", {}},
      {"no role yet", "night", "bob", R"("role":"")", {}},
      {"a dead vampire", "night", "eve", R"("role":"v")", {}},
      {"a spectator", "night", "zed", R"("role":"d")", {}},
      {"the day", "day", "dan", R"("role":"d")", {}},
      {"a night result", "nightResult", "ann", R"("role":"v")", {}},
  };
  for (const Case& c : cases) {
    const QByteArray json = QByteArray("{\"phase\":\"") + c.phase + "\"," + base + "," + c.mine + "}";
    const VampirkoyluNetState s = vkFrom(json.constData());
    EXPECT_EQ(s.nightTargets(QString::fromLatin1(c.me)), c.targets) << c.what;
    EXPECT_EQ(s.canNightAct(QString::fromLatin1(c.me)), !c.targets.isEmpty()) << c.what;
  }
  const VampirkoyluNetState vampire = vkFrom(R"({"phase":"night","players":["Ann","bob","eve"],"alive":["Ann","bob"],
      "role":"v"})");
  EXPECT_FALSE(vampire.isNightTarget(QStringLiteral("ann"), QStringLiteral("eve")));  // dead
  EXPECT_FALSE(vampire.isNightTarget(QStringLiteral("ann"), QStringLiteral("zed")));  // not playing
}

// No vote, an abstention and a vote read differently; the tally counts the
// named votes only, under the text sent, even a name nobody alive has.
TEST(VampirkoyluNetStateTest, VotesTellNoneFromAbstainedAndTallyNamedVotes) {
  const VampirkoyluNetState s = vkFrom(R"({"phase":"day","players":["ann","Bob","cem","dan"],
      "alive":["ann","Bob","cem","dan"],"votes":{"ann":"","BOB":"cem","cem":"Cem","dan":"ghost"}})");
  EXPECT_EQ(s.myVote(QStringLiteral("dan")), QStringLiteral("ghost"));
  EXPECT_EQ(s.myVote(QStringLiteral("bob")), QStringLiteral("cem"));
  ASSERT_TRUE(s.myVote(QStringLiteral("ANN")).has_value());
  EXPECT_EQ(*s.myVote(QStringLiteral("ANN")), QString());
  EXPECT_FALSE(s.myVote(QStringLiteral("zed")).has_value());
  const QList<std::pair<QString, int>> tally{{"cem", 1}, {"Cem", 1}, {"ghost", 1}};
  EXPECT_EQ(s.tally().entries(), tally);
  EXPECT_EQ(s.tally().of(QStringLiteral("CEM")), 1);  // the first matching entry
  EXPECT_EQ(s.tally().of(QStringLiteral("ann")), 0);
  EXPECT_TRUE(s.isMyVoteAllowed(QStringLiteral("Dan")));
  EXPECT_FALSE(s.isMyVoteAllowed(QStringLiteral("zed")));
  EXPECT_FALSE(vkFrom(R"({"phase":"dayResult","players":["ann"],"alive":["ann"]})").isMyVoteAllowed("ann"));
  EXPECT_FALSE(vkFrom(R"({"phase":"day","players":["ann","bob"],"alive":["bob"]})").isMyVoteAllowed("ann"));
}

TEST(VampirkoyluNetStateTest, LobbyResultsAndTheEnd) {
  EXPECT_FALSE(vkFrom(R"({"joined":["a","b","me"]})").canStart(QStringLiteral("me")));
  EXPECT_TRUE(vkFrom(R"({"joined":["a","b","c","ME"]})").canStart(QStringLiteral("me")));
  EXPECT_FALSE(vkFrom(R"({"joined":["a","b","c","d"]})").canStart(QStringLiteral("me")));
  const VampirkoyluNetState result = vkFrom(R"({"phase":"dayResult","players":["ann","bob","cem"],"alive":["cem"]})");
  EXPECT_TRUE(result.canNext(QStringLiteral("ann")));  // dead players may press too
  EXPECT_FALSE(result.canNext(QStringLiteral("zed")));
  EXPECT_EQ(result.deadList(), (QStringList{"ann", "bob"}));
  EXPECT_FALSE(vkFrom(R"({"phase":"day","players":["ann"],"alive":["ann"]})").canNext(QStringLiteral("ann")));
  for (const char* winner : {R"({"winner":"vampires"})", R"({"winner":""})", R"({"winner":"Village"})", "{}"}) {
    EXPECT_FALSE(vkFrom(winner).villageWon()) << winner;
  }
  EXPECT_TRUE(vkFrom(R"({"winner":"village"})").villageWon());
  const VampirkoyluNetState end = vkFrom(R"({"phase":"end","roles":{"ann":"v","Bob":"g"}})");
  EXPECT_EQ(end.roleOf(QStringLiteral("bob")), QStringLiteral("g"));
  EXPECT_EQ(end.roleOf(QStringLiteral("cem")), QString());
  EXPECT_EQ(vkRoleOf(QStringLiteral("x")), VkRole::Villager);
  EXPECT_EQ(vkRoleOf(QString()), VkRole::Villager);
}

// The pick holds through the night's snapshots, goes with the next night,
// and goes with a new connection: the service never says it got it.
TEST(VkNightPickTest, HoldsForTheNightAndGoesWithItOrWithTheConnection) {
  VkNightPick pick;
  pick.onSnapshot(1, true);
  pick.pick(1, QStringLiteral("Bob"));
  EXPECT_TRUE(pick.marks(QStringLiteral("bob")));
  pick.onSnapshot(1, false);
  EXPECT_TRUE(pick.marks(QStringLiteral("BOB")));
  pick.onSnapshot(2, false);
  EXPECT_FALSE(pick.marks(QStringLiteral("bob")));
  pick.pick(2, QStringLiteral("cem"));
  pick.onSnapshot(2, true);
  EXPECT_EQ(pick.name(), QString());
  // The first snapshot sets the night, whatever it is: -1 is no night.
  VkNightPick fresh;
  fresh.pick(0, QStringLiteral("ann"));
  fresh.onSnapshot(0, false);
  EXPECT_TRUE(fresh.marks(QStringLiteral("ann")));
  EXPECT_FALSE(fresh.marks(QString()));
}

}  // namespace
}  // namespace tavrune
