// The stand-in caravan service's rules on their own: what each viewer is
// shown, and what it refuses.
#include "support/caravan_room.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "core/time/clock.h"

namespace tavrune {
namespace {

using CvRoom = testing::CaravanRoomRules;

// The op goes in last, so it replaces any "op" already among the fields. The object is taken by
// value and the caller's own is left as it was.
QJsonObject cvOp(const char* name, QJsonObject more = {}) {
  more.insert(QStringLiteral("op"), QString::fromLatin1(name));
  return more;
}

// Four players on the camp: ann the traitor, bob, cem and dan the crew.
class CaravanRoomTest : public ::testing::Test {
 protected:
  // Leaves each test in the play phase, through the same actions players send. A fatal failure
  // here keeps the test body from running.
  void SetUp() override {
    for (const char* n : {"ann", "bob", "cem", "dan"}) ASSERT_TRUE(act(n, cvOp("join")));
    // The speed of 9000 is there to be ignored, which the first test checks; the 10 second kill
    // cooldown is why later tests advance the clock by 10000 before a kill.
    ASSERT_TRUE(act("bob", cvOp("start", {{"config", QJsonObject{{"killCooldownMs", 10000}, {"moveSpeed", 9000.0}}}})));
    ASSERT_EQ(room.phase(), QStringLiteral("lobby"));
    EXPECT_GT(room.view("ann").value("startInMs").toInt(), 0);
    // Time moves only when a test advances it, and the room acts on it when deadlinePassed is
    // called. Both are needed, in this order, to get from the countdown to play.
    clock->advance(CvRoom::kStartDelayMs);
    room.deadlinePassed();
    ASSERT_EQ(room.phase(), QStringLiteral("play"));
  }
  bool act(const char* who, const QJsonObject& frame) { return room.apply(QString::fromLatin1(who), frame).accepted; }
  // Sets a position directly, without the speed and wall checks a "pos" action goes through, so
  // tests can put players anywhere at once.
  void place(const char* who, CvVec at) { room.placeForTest(QString::fromLatin1(who), at); }
  // Takes the effects out of the room: each call returns just those since the last one, so a test
  // that counts them must first take the earlier ones.
  QList<CvRoom::Effect> effects() { return room.takeEffects(); }

  // Declared before the room, so the virtual clock is in place when the room is built and outlives
  // it.
  ScopedVirtualClock clock;
  CvRoom room{testing::GameRoomEnv{"vc", std::make_shared<QRandomGenerator>(3)}, 0, {"ANN"}};
};

TEST_F(CaravanRoomTest, TheStartClampsTheSettingsAndDealsTheFixedTraitor) {
  EXPECT_EQ(room.config().killCooldownMs, 10000);
  EXPECT_EQ(room.config().moveSpeed, 260.0) << "the lobby has no speed row: the default stays";
  EXPECT_TRUE(room.isTraitor("ann"));
  EXPECT_FALSE(room.isTraitor("bob"));
  EXPECT_EQ(room.view("ann").value("you").toString(), QStringLiteral("traitor"));
  EXPECT_EQ(room.view("bob").value("you").toString(), QStringLiteral("crew"));
  EXPECT_EQ(room.view("zed").value("you").toString(), QString());
  EXPECT_EQ(room.view("ann").value("tasks").toArray().size(), 4) << "traitors get cover tasks";
  EXPECT_EQ(room.view("zed").value("tasks").toArray().size(), 0);
  // Three crew with the default four tasks each make 12; ann's four cover tasks would have made it
  // 16.
  EXPECT_EQ(room.view("bob").value("tasksTotal").toInt(), 12) << "only the crew's tasks count";
  // In play the keys are missing altogether, for the traitor, the crew and the watcher alike, so
  // no viewer is told more than their own role through "you".
  for (const char* viewer : {"ann", "bob", "zed"}) {
    const QJsonObject v = room.view(QString::fromLatin1(viewer));
    EXPECT_FALSE(v.contains("roles")) << viewer;
    EXPECT_FALSE(v.contains("winner")) << viewer;
  }
}

TEST_F(CaravanRoomTest, IllegalActionsAreRefusedAndChangeNothing) {
  // Lets the kill cooldown run out, so that the kill by ann below is refused for its distance and
  // not for its timing.
  clock->advance(10000);
  place("ann", {1000, 1000});
  // 101 away from ann, just out of reach; the kill test further down succeeds at 99.
  place("bob", {1101, 1000});
  place("cem", {300, 300});
  struct Case {
    const char* what;
    const char* who;
    QJsonObject frame;
  };
  QString foreign;
  // Looks for a station that is not among dan's tasks and stands him right on it, so distance
  // cannot be the reason for the refusal. The loop runs on to the last match, and the id and the
  // position are set together, so they always belong to the same station.
  for (const CvStation& st : room.map().stations) {
    if (!room.tasksOf("dan").contains(st.id)) {
      foreign = st.id;
      place("dan", st.pos);
    }
  }
  ASSERT_FALSE(foreign.isEmpty());
  const QList<Case> cases = {
      {"a kill past 90 + slack", "ann", cvOp("kill", {{"victim", "bob"}})},
      {"a kill by the crew", "cem", cvOp("kill", {{"victim", "bob"}})},
      {"a kill of nobody", "ann", cvOp("kill", {{"victim", "zed"}})},
      {"a foreign task", "dan", cvOp("task", {{"station", foreign}})},
      {"a task by a traitor", "ann", cvOp("task", {{"station", room.tasksOf("ann").first()}})},
      {"a teleporting pos", "bob", cvOp("pos", {{"x", 1800.0}, {"y", 1000.0}, {"dir", 0}})},
      {"a pos without numbers", "bob", cvOp("pos", {{"x", "1"}, {"y", 1000.0}})},
      {"a report with no body", "bob", cvOp("report")},
      {"an emergency far from the button", "cem", cvOp("emergency")},
      {"a fix with no sabotage", "bob", cvOp("fix", {{"panel", "panel_w"}})},
      {"a vent by the crew", "cem", cvOp("vent", {{"action", "enter"}})},
      {"a vent far from any vent", "ann", cvOp("vent", {{"action", "enter"}})},
      {"a sabotage by the crew", "bob", cvOp("sabotage", {{"kind", "reactor"}})},
      {"an unknown sabotage", "ann", cvOp("sabotage", {{"kind", "flood"}})},
      {"a vote out of a meeting", "bob", cvOp("vote", {{"target", ""}})},
      {"an action by a watcher", "zed", cvOp("report")},
      {"a start in play", "bob", cvOp("start")},
  };
  for (const Case& c : cases) {
    // The view of cem, as JSON text, serves as the picture of the room. The virtual clock stands
    // still between the two readings, so a value that counts down cannot differ by itself. As
    // nothing changes, the rows do not depend on each other.
    const QByteArray before = QJsonDocument(room.view("cem")).toJson();
    EXPECT_FALSE(act(c.who, c.frame)) << c.what;
    EXPECT_EQ(QJsonDocument(room.view("cem")).toJson(), before) << c.what;
    EXPECT_TRUE(effects().isEmpty()) << c.what;
  }
}

TEST_F(CaravanRoomTest, PositionsAreCheckedOnTheServiceClock) {
  place("bob", {1000, 1000});
  clock->advance(100);
  // The default speed of 260 a second gives 26 in 100 ms, and the slack adds 40, so 66 is the
  // limit and 67 is refused.
  EXPECT_FALSE(act("bob", cvOp("pos", {{"x", 1000.0 + 26 + 40 + 1}, {"y", 1000.0}, {"dir", 2}}))) << "26 per 100 ms + slack";
  // A move of 60 is more than the slack alone and the clock has not moved since the refusal, so a
  // refused position must not use up the time a player has earned.
  EXPECT_TRUE(act("bob", cvOp("pos", {{"x", 1060.0}, {"y", 1000.0}, {"dir", 2}})));
  EXPECT_EQ(room.positionOf("bob"), (CvVec{1060, 1000}));
  // Through the central block (1094..1306 grown) in one long frame: cut at the wall.
  place("bob", {1050, 800});
  // A second allows 260 + 40 = 300, and the move is 280, so speed is no obstacle here. The action
  // is accepted although the player ends short of the place asked for: accepted does not mean
  // reached.
  clock->advance(1000);
  EXPECT_TRUE(act("bob", cvOp("pos", {{"x", 1330.0}, {"y", 800.0}, {"dir", 2}})));
  EXPECT_LT(room.positionOf("bob").x, 1094);
}

TEST_F(CaravanRoomTest, AKillInReachLeavesABodyAndTellsThoseConcerned) {
  clock->advance(10000);
  place("ann", {1000, 1000});
  // 99 from ann, within reach.
  place("bob", {1099, 1000});
  place("cem", {1000, 1390});  // 400 from the body at 1099: crew vision 460
  // Well beyond the crew's vision of the body, so dan must be missing from those told.
  place("dan", {2200, 200});
  ASSERT_TRUE(act("ann", cvOp("kill", {{"victim", "BOB"}})));
  EXPECT_FALSE(room.isAlive("bob"));
  const QList<CvRoom::Effect> fx = effects();
  ASSERT_EQ(fx.size(), 1);
  EXPECT_EQ(fx.first().frame.value("kind").toString(), QStringLiteral("kill"));
  // The killer, the victim and cem, who is near enough to see it. The capitals in "BOB" do not
  // carry over: the names come out as the players joined.
  EXPECT_EQ(fx.first().to, (QStringList{"ann", "bob", "cem"}));
  EXPECT_EQ(room.view("cem").value("bodies").toArray().size(), 1);
  // The living do not see the ghost; the ghost sees everyone.
  const auto ids = [&](const char* viewer) {
    QStringList out;
    for (const QJsonValue& p : room.view(QString::fromLatin1(viewer)).value("players").toArray()) {
      out.append(p.toObject().value("id").toString());
    }
    return out;
  };
  EXPECT_FALSE(ids("cem").contains("bob"));
  EXPECT_FALSE(ids("zed").contains("bob"));
  EXPECT_TRUE(ids("bob").contains("bob"));
  place("cem", {1099, 1100});
  EXPECT_FALSE(act("ann", cvOp("kill", {{"victim", "cem"}}))) << "cooling down";
  // The report is made 100 from the body and opens the meeting that the refused votes below need.
  ASSERT_TRUE(act("cem", cvOp("report")));
  EXPECT_FALSE(act("bob", cvOp("vote", {{"target", ""}}))) << "a dead voter";
  EXPECT_FALSE(act("cem", cvOp("vote", {{"target", "bob"}}))) << "a vote for the dead";
  EXPECT_TRUE(room.view("cem").value("bodies").toArray().isEmpty()) << "a meeting clears the bodies";
}

TEST_F(CaravanRoomTest, AMeetingEjectsThePluralityAndTheCrewWins) {
  // Puts cem close enough to the emergency button; from 300, 300 the same action is refused in the
  // test above.
  place("cem", {1200, 1000});
  ASSERT_TRUE(act("cem", cvOp("emergency")));
  EXPECT_FALSE(act("cem", cvOp("emergency"))) << "no meeting in a meeting";
  EXPECT_EQ(room.phase(), QStringLiteral("meeting"));
  // Also takes the meeting's own effect away, so the count after the last vote covers the ejection
  // alone.
  ASSERT_EQ(effects().size(), 1);
  ASSERT_TRUE(act("bob", cvOp("vote", {{"target", "ann"}})));
  EXPECT_FALSE(act("bob", cvOp("vote", {{"target", "cem"}}))) << "one vote each";
  // "Ann" and "ann" are one candidate. The final count is two for ann, one for bob and one skip: a
  // plurality is enough, with no majority of the four.
  ASSERT_TRUE(act("cem", cvOp("vote", {{"target", "Ann"}})));
  ASSERT_TRUE(act("ann", cvOp("vote", {{"target", ""}})));
  EXPECT_EQ(room.view("dan").value("votes").toObject().value("bob").toString(), QStringLiteral("ann"));
  // The last living player's vote closes the meeting at once, without the clock moving.
  ASSERT_TRUE(act("dan", cvOp("vote", {{"target", "bob"}})));
  const QList<CvRoom::Effect> fx = effects();
  ASSERT_EQ(fx.size(), 1);
  EXPECT_TRUE(fx.first().everyone);
  // The role is told because confirmEjects is on by default. With the only traitor out, the crew
  // has won.
  EXPECT_EQ(fx.first().frame.value("data").toObject(), (QJsonObject{{"who", "ann"}, {"role", "traitor"}, {"tie", false}}));
  EXPECT_EQ(room.phase(), QStringLiteral("end"));
  EXPECT_EQ(room.winner(), QStringLiteral("crew"));
  // Once the game has ended, even a watcher gets the winner and the roles that were held back
  // during play.
  const QJsonObject end = room.view("zed");
  EXPECT_EQ(end.value("winner").toString(), QStringLiteral("crew"));
  EXPECT_EQ(end.value("roles").toObject().value("ann").toString(), QStringLiteral("traitor"));
  EXPECT_TRUE(act("bob", cvOp("reset")));
  EXPECT_EQ(room.phase(), QStringLiteral("lobby"));
}

TEST_F(CaravanRoomTest, TheTraitorsWinAtParityAndTheReactorBurnsDown) {
  clock->advance(10000);
  place("ann", {1000, 1000});
  place("bob", {1050, 1000});
  ASSERT_TRUE(act("ann", cvOp("kill", {{"victim", "bob"}})));
  // One traitor against cem and dan is not parity yet, so the game goes on and the sabotage can
  // decide it.
  ASSERT_EQ(room.phase(), QStringLiteral("play"));
  ASSERT_TRUE(act("ann", cvOp("sabotage", {{"kind", "reactor"}})));
  // The kill and the sabotage, one effect each, as none were taken in between.
  EXPECT_EQ(effects().size(), 2);
  // The default fuse of 45 seconds, run out with no repair.
  clock->advance(45'000);
  room.deadlinePassed();
  EXPECT_EQ(room.phase(), QStringLiteral("end"));
  EXPECT_EQ(room.winner(), QStringLiteral("traitor"));
}

TEST_F(CaravanRoomTest, ARepairEndsTheSabotageAndVentsMoveTheTraitor) {
  // 30 away from the vent at 420, 420. Entering moves the player onto the vent itself, which the
  // next check shows.
  place("ann", {420, 450});
  ASSERT_TRUE(act("ann", cvOp("vent", {{"action", "enter"}})));
  EXPECT_EQ(room.positionOf("ann"), (CvVec{420, 420}));
  // A step of 10 is under the slack of 40, so being in the vent is the reason for the refusal.
  EXPECT_FALSE(act("ann", cvOp("pos", {{"x", 430.0}, {"y", 420.0}, {"dir", 0}}))) << "no walking in a vent";
  ASSERT_TRUE(act("ann", cvOp("vent", {{"action", "hop"}})));
  EXPECT_EQ(room.positionOf("ann"), (CvVec{1980, 1180}));
  QStringList seen;
  for (const QJsonValue& p : room.view("bob").value("players").toArray()) seen.append(p.toObject().value("id").toString());
  EXPECT_FALSE(seen.contains("ann")) << "a vented traitor is hidden from the living";
  ASSERT_TRUE(act("ann", cvOp("vent", {{"action", "exit"}})));
  ASSERT_TRUE(act("ann", cvOp("sabotage", {{"kind", "lights"}})));
  // Within reach of panel_w. One repair by one player is enough to end the lights sabotage.
  place("bob", {120, 890});
  EXPECT_TRUE(act("bob", cvOp("fix", {{"panel", "panel_w"}})));
  EXPECT_EQ(room.view("bob").value("sabotage").toString(), QString());
}

TEST(CaravanRoomSetupTest, AnonymousVotesBlankOthersTargetsAndHiddenRolesStayHidden) {
  ScopedVirtualClock clock;
  CvRoom room{testing::GameRoomEnv{"vc", std::make_shared<QRandomGenerator>(1)}, 0, {"ann"}};
  for (const char* n : {"ann", "bob", "cem"}) ASSERT_TRUE(room.apply(QString::fromLatin1(n), cvOp("join")).accepted);
  ASSERT_TRUE(room.apply("ann", cvOp("start", {{"config", QJsonObject{{"anonymousVotes", true}, {"confirmEjects", false}}}}))
                  .accepted);
  clock->advance(CvRoom::kStartDelayMs);
  room.deadlinePassed();
  // Nobody has been moved, so players begin a round within reach of the emergency button.
  ASSERT_TRUE(room.apply("bob", cvOp("emergency")).accepted);
  ASSERT_TRUE(room.apply("bob", cvOp("vote", {{"target", "cem"}})).accepted);
  EXPECT_EQ(room.view("bob").value("votes").toObject().value("bob").toString(), QStringLiteral("cem"));
  // The entry for bob stays with an empty target: others can see that he voted, but not for whom.
  // He still sees his own choice.
  EXPECT_EQ(room.view("cem").value("votes").toObject(), (QJsonObject{{"bob", ""}}));
  ASSERT_TRUE(room.apply("ann", cvOp("vote", {{"target", "cem"}})).accepted);
  // Drops the effects so far, so that only the ejection is left to count.
  room.takeEffects();
  ASSERT_TRUE(room.apply("cem", cvOp("vote", {{"target", ""}})).accepted);
  const QList<CvRoom::Effect> fx = room.takeEffects();
  ASSERT_EQ(fx.size(), 1);
  // With confirmEjects off the "role" key is left out altogether, not sent empty.
  EXPECT_EQ(fx.first().frame.value("data").toObject(), (QJsonObject{{"who", "cem"}, {"tie", false}}));
  EXPECT_EQ(room.view("bob").value("lastRole").toString(), QString());
  EXPECT_EQ(room.phase(), QStringLiteral("end")) << "one traitor, one crew: parity";
}

TEST(CaravanRoomSetupTest, AStartNeedsThreeJoinedAndNoNewGameInAMatchRoom) {
  ScopedVirtualClock clock;
  CvRoom room{testing::GameRoomEnv{"mm:1", std::make_shared<QRandomGenerator>(1)}};
  ASSERT_TRUE(room.apply("ann", cvOp("join")).accepted);
  ASSERT_TRUE(room.apply("bob", cvOp("join")).accepted);
  EXPECT_FALSE(room.apply("ann", cvOp("start")).accepted);
  ASSERT_TRUE(room.apply("cem", cvOp("join")).accepted);
  EXPECT_FALSE(room.apply("zed", cvOp("start")).accepted) << "only a joined player starts";
  // Both settings are outside their range and are brought to the nearest bound: 9 impostors become
  // 3 and a meeting of 5 seconds becomes 30.
  ASSERT_TRUE(room.apply("ann", cvOp("start", {{"config", QJsonObject{{"impostors", 9}, {"meetingSec", 5}}}})).accepted);
  clock->advance(CvRoom::kStartDelayMs);
  room.deadlinePassed();
  EXPECT_EQ(room.config().impostors, 3);
  EXPECT_EQ(room.config().meetingSec, 30);
  // Counts the roles dealt, since the setting is not the answer: the config still says 3 while
  // only one of the three players is a traitor.
  int traitors = 0;
  for (const char* n : {"ann", "bob", "cem"}) traitors += room.isTraitor(QString::fromLatin1(n)) ? 1 : 0;
  EXPECT_EQ(traitors, 1) << "never more than a third could win at once";
  room.apply("ann", cvOp("emergency"));
  EXPECT_FALSE(room.apply("ann", cvOp("reset")).accepted);
}

// Three stand-ins and one member: the stand-in traitor sabotages on its
// timer and the crew stand-ins go and repair it; it also goes down a vent,
// comes up at the linked one and climbs out.
TEST(CaravanRoomStandInsTest, TheTraitorSabotagesAndVentsAndTheCrewRepair) {
  ScopedVirtualClock clock;
  CvRoom room{testing::GameRoomEnv{"vc", std::make_shared<QRandomGenerator>(5)}, 3, {"standin1"}};
  ASSERT_TRUE(room.apply(QStringLiteral("ann"), cvOp("join")).accepted);
  // Two kills would bring one traitor level with the three crew and end the game. The 60 second
  // cooldown puts that off, as the loop runs only while the game is in play.
  const QJsonObject config{{"killCooldownMs", 60000}, {"tasksPerCrew", 6}};
  ASSERT_TRUE(room.apply(QStringLiteral("ann"), cvOp("start", {{"config", config}})).accepted);
  clock->advance(CvRoom::kStartDelayMs);
  room.deadlinePassed();
  ASSERT_EQ(room.phase(), QStringLiteral("play"));
  const QString traitor = QStringLiteral("standin1");
  ASSERT_TRUE(room.isTraitor(traitor));
  QStringList kinds;
  // 0 means no sabotage seen yet, so if none ever comes the lower bound below fails.
  qint64 firstSabotageMs = 0;
  bool vented = false;
  bool hopped = false;
  bool out = false;
  CvVec ventedAt;
  const qint64 start = clock->nowMs();
  for (int step = 0; step < 1200 && room.phase() == QLatin1String("play") && !(out && kinds.contains("fixed")); ++step) {
    clock->advance(CvRoom::kStandInStepMs);
    room.deadlinePassed();
    // Effects are taken at every step, so the first sabotage is timed to within one step.
    for (const auto& e : room.takeEffects()) {
      const QString kind = e.frame.value(QLatin1String("kind")).toString();
      if (kind == QLatin1String("sabotage") && firstSabotageMs == 0) firstSabotageMs = clock->nowMs() - start;
      kinds.append(kind);
    }
    // "vented" still holds the previous step's answer, so the pair shows the changes. Going down
    // notes the place, being down more than 1 away from it is a hop, and being up again after a
    // hop is out. Updating "vented" has to come last.
    const bool in = room.isVented(traitor);
    if (in && !vented) ventedAt = room.positionOf(traitor);
    if (in && vented && room.positionOf(traitor).dist(ventedAt) > 1) hopped = true;
    if (!in && vented && hopped) out = true;
    vented = in;
  }
  EXPECT_GE(firstSabotageMs, CvRoom::kStandInSabotageMs);
  EXPECT_LE(firstSabotageMs, CvRoom::kStandInSabotageMs + CvRoom::kStandInStepMs);
  ASSERT_TRUE(kinds.contains("sabotage")) << kinds.join(',').toStdString();
  EXPECT_TRUE(kinds.contains("fixed")) << "the crew never repaired it: " << kinds.join(',').toStdString();
  EXPECT_TRUE(hopped) << "the traitor never crossed to a linked vent";
  EXPECT_TRUE(out) << "the traitor never climbed out";
  EXPECT_EQ(room.phase(), QStringLiteral("play"));
}

}  // namespace
}  // namespace tavrune
