// The caravan controller against the stand-in caravan service over
// loopback, on the virtual clock: what it sends, what the service's frames
// do to it, and a whole game played through by three clients.
#include "features/games/caravan/presentation/controllers/caravan_controller.h"

#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "support/api_base.h"
#include "support/caravan_room.h"
#include "support/fake_service.h"
#include "support/game_server.h"
#include "support/test_async.h"
#include "support/voice_session_as.h"

#include <gtest/gtest.h>

namespace tavrune {
namespace {

using testing::CaravanRoomRules;
using testing::GameServer;

const QString kCvControllerRoom = QStringLiteral("vc-caravan");

class CaravanControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::pointApiAt(service.baseUrl());
    server.setStateFrame(QStringLiteral("snap"), 66);
    for (const char* n : kNames) {
      const QString name = QString::fromLatin1(n);
      server.addUser(QStringLiteral("tok-") + name, name);
      voices.append(std::shared_ptr<VoiceSession>(testing::voiceSessionAs(service, name.toUpper()).release()));
    }
  }
  void TearDown() override {
    players.clear();
    ServerConfig::setAddresses(ServiceAddresses::defaults());
  }
  CaravanController& enter(int i) {
    const QString token = QStringLiteral("tok-") + QString::fromLatin1(kNames[i]);
    auto c = std::make_shared<CaravanController>(*voices.at(i), kCvControllerRoom, [token]() -> std::optional<QString> { return token; });
    c->startPlay();
    players.append(c);
    return *c;
  }
  // Waits on loopback I/O while the virtual clock walks, so throttled
  // snapshots and timers come.
  bool until(const std::function<bool()>& done) {
    return testing::spinUntil([&] {
      clock->advance(10);
      return done();
    });
  }
  // Every frame the players sent before now has reached the server: each
  // open link sends one more (the rules refuse it), and the wait ends when
  // all of them have come in, behind whatever was sent before them.
  void settle() {
    static int round = 0;
    const QString op = QStringLiteral("settle-%1").arg(++round);
    int sent = 0;
    for (const auto& player : std::as_const(players)) {
      if (!player->socket().isOpen()) continue;
      player->socket().send(QJsonObject{{"op", op}});
      ++sent;
    }
    ASSERT_TRUE(testing::spinUntil([&] { return server.count(op) == sent; })) << "the links did not settle";
  }
  CaravanRoomRules& rules() { return *static_cast<CaravanRoomRules*>(server.rules(kCvControllerRoom)); }
  void placeBoth(CaravanController& c, const char* name, CvVec at) {
    rules().placeForTest(QString::fromLatin1(name), at);
    c.myPos = at;
  }
  void startGame() {
    for (int i = 0; i < 4; ++i) enter(i);
    ASSERT_TRUE(until([&] { return players.at(0)->canStart() && players.at(3)->view().joined.size() == 4; }));
    players.at(1)->requestStart();
    ASSERT_TRUE(until([&] {
      return std::all_of(players.begin(), players.end(), [](auto& p) { return p->inPlay(); });
    }));
  }

  static constexpr const char* kNames[] = {"ann", "bob", "cem", "dan"};
  ScopedVirtualClock clock;
  testing::FakeService service;
  GameServer server{service, QStringLiteral("caravan"), [](const testing::GameRoomEnv& env) {
                      return std::make_unique<CaravanRoomRules>(env, 0, QStringList{"ann"});
                    }};
  QList<std::shared_ptr<VoiceSession>> voices;
  QList<std::shared_ptr<CaravanController>> players;
};

TEST_F(CaravanControllerTest, TheStartSendsTheLobbySettingsAndPutsEveryoneOnTheSpawn) {
  CaravanController& ann = enter(0);
  CaravanConfig config = ann.lobbyConfig();
  config.meetingSec = 45;
  ann.setLobbyConfig(config);
  enter(1);
  enter(2);
  ASSERT_TRUE(until([&] { return ann.canStart(); }));
  ann.myPos = {10, 10};
  ann.requestStart();
  ASSERT_TRUE(until([&] { return ann.inPlay(); }));
  const QList<GameServer::Frame> starts = [&] {
    QList<GameServer::Frame> out;
    for (const auto& f : server.frames()) {
      if (f.op() == QLatin1String("start")) out.append(f);
    }
    return out;
  }();
  ASSERT_EQ(starts.size(), 1);
  EXPECT_EQ(starts.first().text,
            QStringLiteral(R"({"op":"start","config":{"impostors":0,"killCooldownMs":25000,"meetingSec":45,)"
                           R"("emergencyPerPlayer":1,"sabotageFuseSec":45,"tasksPerCrew":4,"moveSpeed":260.0,)"
                           R"("crewVision":460.0,"traitorVision":640.0,"anonymousVotes":false,"confirmEjects":true,)"
                           R"("mapId":""}})"));
  EXPECT_EQ(ann.view().config.meetingSec, 45);
  EXPECT_EQ(ann.myPos, CaravanMap::active().spawn);
  EXPECT_TRUE(ann.amTraitor());
  EXPECT_EQ(ann.myTasks().size(), 4);
  EXPECT_GT(ann.killCdRemainingMs(), 0);
}

TEST_F(CaravanControllerTest, StandingStillSendsNoPositionAndWalkingSendsAtMostOnePer66Ms) {
  startGame();
  CaravanController& bob = *players.at(1);
  clock->advance(300);
  settle();
  const int before = server.count(QStringLiteral("pos"));
  clock->advance(1000);
  settle();
  EXPECT_EQ(server.count(QStringLiteral("pos")), before) << "standing on the spawn";
  bob.moving = true;
  for (int i = 0; i < 10; ++i) {
    bob.myPos.x -= 10;
    clock->advance(66);
  }
  bob.moving = false;
  clock->advance(66 * 5);
  ASSERT_TRUE(until([&] { return server.count(QStringLiteral("pos")) >= before + 11; }));
  clock->advance(66 * 5);
  settle();
  EXPECT_EQ(server.count(QStringLiteral("pos")), before + 11) << "ten walking, one after the stop, then none";
  EXPECT_NEAR(rules().positionOf("bob").x, CaravanMap::active().spawn.x - 100, 0.01);
}

TEST_F(CaravanControllerTest, APageOpenedMidGameRunsTheStartAndKeepsWhatItsPlayerFinished) {
  startGame();
  CaravanController& cem = *players.at(2);
  const QString station = cem.myTasks().first();
  const auto st = std::find_if(CaravanMap::stations().begin(), CaravanMap::stations().end(),
                               [&](const CvStation& s) { return s.id == station; });
  placeBoth(cem, "cem", st->pos);
  cem.finishTask(station);
  ASSERT_TRUE(until([&] { return cem.view().tasksDone == 1; }));
  // Ann, the traitor, opens her page again long after the start.
  clock->advance(30'000);
  players.at(0)->dispose();
  players.removeAt(0);
  players.at(1)->dispose();
  players.removeAt(1);
  CaravanController& ann = enter(0);
  CaravanController& again = enter(2);
  ASSERT_TRUE(until([&] { return ann.inPlay() && again.inPlay(); }));
  EXPECT_GT(ann.killCdRemainingMs(), ann.view().config.killCooldownMs - 1000) << "the cooldown was not armed";
  EXPECT_EQ(again.doneLocal(), QSet<QString>{station}) << "the reopened page lost the finished task";
  EXPECT_NE(again.taskHere(), station);
  // A new game forgets it.
  players.at(0)->requestReset();
  ASSERT_TRUE(until([&] { return again.view().phase == QLatin1String("lobby"); }));
  players.at(0)->requestStart();
  ASSERT_TRUE(until([&] { return again.inPlay(); }));
  EXPECT_TRUE(again.doneLocal().isEmpty());
}

TEST_F(CaravanControllerTest, ATaskFinishedWhileTheLinkIsDownCountsAtOnceAndReachesTheServiceAfterIt) {
  startGame();
  CaravanController& bob = *players.at(1);
  const QString station = bob.myTasks().first();
  const auto st = std::find_if(CaravanMap::stations().begin(), CaravanMap::stations().end(),
                               [&](const CvStation& s) { return s.id == station; });
  placeBoth(bob, "bob", st->pos);
  ASSERT_EQ(bob.taskHere(), station);
  // The link drops; the reconnect waits on the virtual clock.
  ASSERT_TRUE(server.dropLink(2));
  ASSERT_TRUE(testing::spinUntil([&] { return !bob.socket().isOpen(); }));
  bob.finishTask(station);
  EXPECT_TRUE(bob.doneLocal().contains(station)) << "the won task was lost";
  EXPECT_FALSE(bob.taskHere().has_value()) << "a done task is offered again";
  EXPECT_EQ(bob.unsentTasks(), QSet<QString>{station});
  ASSERT_TRUE(until([&] { return bob.view().tasksDone == 1; })) << "the service never heard of it";
  EXPECT_TRUE(bob.unsentTasks().isEmpty());
  bob.finishTask(station);
  settle();
  EXPECT_EQ(server.count(QStringLiteral("task")), 1) << "a station is reported once";
}

TEST_F(CaravanControllerTest, AKillAMeetingAndAnEjectionPlayThroughToTheCrewsWin) {
  startGame();
  CaravanController& ann = *players.at(0);
  CaravanController& bob = *players.at(1);
  CaravanController& cem = *players.at(2);
  CaravanController& dan = *players.at(3);
  clock->advance(25'000);
  placeBoth(ann, "ann", {1000, 1300});
  placeBoth(bob, "bob", {1080, 1300});
  placeBoth(cem, "cem", {1150, 1380});
  placeBoth(dan, "dan", {2000, 1300});
  server.broadcast(kCvControllerRoom);
  ASSERT_TRUE(until([&] { return ann.killTarget() == QStringLiteral("bob"); }));
  EXPECT_FALSE(bob.killTarget().has_value()) << "the crew kill nobody";
  ann.attemptKill(*ann.killTarget());
  EXPECT_FALSE(ann.killTarget().has_value()) << "the cooldown starts at once";
  ASSERT_TRUE(until([&] { return cem.bodies().size() == 1 && !cem.killFx().isEmpty(); }));
  EXPECT_GT(cem.killFlashUntilMs(), 0) << "a kill 106 away flashes red";
  EXPECT_TRUE(dan.killFx().isEmpty()) << "too far to see it";
  ASSERT_TRUE(until([&] { return !bob.amAlive(); }));
  ASSERT_TRUE(cem.canReport());
  cem.report();
  ASSERT_TRUE(until([&] {
    return dan.view().phase == QLatin1String("meeting") && dan.bannerKey() == QLatin1String("cv_banner_meeting");
  }));
  bob.vote(QStringLiteral("cem"));
  cem.vote(QStringLiteral("ann"));
  ann.vote(QString());
  ASSERT_TRUE(until([&] { return dan.view().votes.size() == 2; }));
  dan.vote(QStringLiteral("ANN"));
  ASSERT_TRUE(until([&] { return dan.view().phase == QLatin1String("end"); }));
  EXPECT_EQ(dan.ejectWho(), QStringLiteral("ann"));
  EXPECT_EQ(dan.ejectRole(), QStringLiteral("traitor"));
  EXPECT_EQ(dan.view().winner, QStringLiteral("crew"));
  EXPECT_EQ(dan.view().roles.value("ann"), QStringLiteral("traitor"));
  ASSERT_EQ(server.refusals().size(), 1);
  EXPECT_EQ(server.refusals().first().op, QStringLiteral("vote"));
  dan.requestReset();
  ASSERT_TRUE(until([&] { return ann.view().phase == QLatin1String("lobby"); }));
}

TEST_F(CaravanControllerTest, AFixedSabotageAndTwoKillsGiveTheTraitorsTheirWin) {
  startGame();
  CaravanController& ann = *players.at(0);
  CaravanController& cem = *players.at(2);
  ann.sabotage(QStringLiteral("lights"));
  // The banner's key, not its 2.5 s on the virtual clock, which a loaded
  // machine can outrun before the next snapshot comes.
  ASSERT_TRUE(until([&] { return cem.view().sabotageActive() && cem.bannerKey() == QLatin1String("cv_banner_sabotage"); }));
  EXPECT_NEAR(cem.visionRadius(), 460 * 0.42, 1e-9);
  EXPECT_EQ(ann.visionRadius(), 640);
  EXPECT_FALSE(ann.fixHere().has_value()) << "traitors repair nothing";
  placeBoth(cem, "cem", {120, 850});
  ASSERT_EQ(cem.fixHere(), QStringLiteral("panel_w"));
  cem.fix(*cem.fixHere());
  ASSERT_TRUE(until([&] { return !ann.view().sabotageActive() && ann.bannerKey() == QLatin1String("cv_banner_fixed"); }));
  for (const char* victim : {"bob", "dan"}) {
    clock->advance(25'000);
    placeBoth(ann, "ann", {1500, 1300});
    const int i = victim == std::string("bob") ? 1 : 3;
    placeBoth(*players.at(i), victim, {1560, 1300});
    server.broadcast(kCvControllerRoom);
    ASSERT_TRUE(until([&] { return ann.killTarget() == QString::fromLatin1(victim); })) << victim;
    ann.attemptKill(*ann.killTarget());
    ASSERT_TRUE(until([&] { return !rules().isAlive(QString::fromLatin1(victim)); })) << victim;
  }
  ASSERT_TRUE(until([&] { return cem.view().phase == QLatin1String("end"); }));
  EXPECT_EQ(cem.view().winner, QStringLiteral("traitor"));
}

}  // namespace
}  // namespace tavrune
