// The stand-in's vampire village as one demo account meets it with the
// stand-in players of TAVRUNE_DEMO_STAND_IN_PLAYERS: the game runs to its end
// on the virtual clock, and each state keeps the viewer to its share.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSet>

#include "core/game_ui/game_controller.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "demo_data.h"
#include "demo_game_fixture.h"
#include "demo_games.h"
#include "demo_voice_rooms.h"
#include "support/raw_game_client.h"
#include "support/test_async.h"

namespace tavrune::devservice {

namespace {

using testing::spinUntil;

using DemoVampirkoyluTest = DemoStandInGameTest;

QString vkDemoText(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); }

bool vkDemoHolds(const QJsonValue& list, const QString& name) {
  for (const QJsonValue& v : list.toArray()) {
    if (v.toString() == name) return true;
  }
  return false;
}

// Whatever role the deal gives, the account plays it (the first target at
// night, an abstention by day, continue after each result) and the clock
// covers the rest, until one side wins.
TEST_F(DemoVampirkoyluTest, OneAccountAndThreeStandInsPlayToTheEnd) {
  DemoVoiceRooms::of(service).setActivity("c-lounge", DemoGameActivity{"vampirkoylu#1780000000000", first.username});
  testing::RawGameClient me(QStringLiteral("vampirkoylu"), "c-lounge", first.token);
  me.start();
  ASSERT_TRUE(spinUntil([&] { return me.last().value("joined").toArray().size() == 4; }));
  me.act(QJsonObject{{"op", "start"}});
  ASSERT_TRUE(spinUntil([&] { return vkDemoText(me.last(), "phase") == QLatin1String("roles"); }));
  const QString role = vkDemoText(me.last(), "role");
  ASSERT_FALSE(role.isEmpty());
  EXPECT_EQ(me.last().value("players").toArray().size(), 4);
  const auto resultKey = [](const QJsonObject& s) {
    return vkDemoText(s, "phase") + QLatin1Char('#') + QString::number(s.value("nightNo").toInt());
  };
  QString pressedNext;
  QString trail;
  for (int step = 0; step < 80 && vkDemoText(me.last(), "phase") != QLatin1String("end"); ++step) {
    const QJsonObject s = me.last();
    const QString phase = vkDemoText(s, "phase");
    trail += phase + QLatin1Char(' ');
    const bool alive = vkDemoHolds(s.value("alive"), first.username);
    const int seen = static_cast<int>(me.states().size());
    if (phase == QLatin1String("night") && alive && role != QLatin1String("k")) {
      // A vampire moves on one target a night, so a stand-in doctor who
      // guards the same player every night cannot hold the game forever.
      QStringList targets;
      for (const QJsonValue& p : s.value("alive").toArray()) {
        const QString name = p.toString();
        if (role == QLatin1String("d") || (name != first.username && !vkDemoHolds(s.value("mates"), name))) {
          targets << name;
        }
      }
      const QString target =
          targets.isEmpty() ? QString() : targets.at(s.value("nightNo").toInt() % targets.size());
      me.act(QJsonObject{{"op", "night"}, {"t", target}});
    } else if (phase == QLatin1String("day") && alive && !s.value("votes").toObject().contains(first.username)) {
      me.act(QJsonObject{{"op", "vote"}, {"t", ""}});
    } else if ((phase == QLatin1String("nightResult") || phase == QLatin1String("dayResult")) && alive &&
               pressedNext != resultKey(s)) {
      // Once per result: a press the others have not matched yet leaves the
      // phase as it is, and the clock ends it.
      pressedNext = resultKey(s);
      me.act(QJsonObject{{"op", "next"}});
    } else {
      clock.clock().advance(s.value("deadlineMs").toInteger() - clock.clock().nowMs());
    }
    ASSERT_TRUE(spinUntil([&] { return me.states().size() > seen; })) << phase.toStdString();
  }
  ASSERT_EQ(vkDemoText(me.last(), "phase"), QStringLiteral("end")) << "role " << role.toStdString() << ": " << trail.toStdString();
  EXPECT_FALSE(vkDemoText(me.last(), "winner").isEmpty());
  EXPECT_EQ(me.last().value("roles").toObject().size(), 4);
  EXPECT_EQ(me.last().value("roles").toObject().value(first.username).toString(), role);

  // Along the way: no night pick in any state, mates only to a vampire,
  // peeks only to the seer, everyone's roles only once dead or at the end.
  const QSet<QString> shown{"phase",     "joined",     "players",     "alive",           "nightNo", "acted",
                            "votes",     "lastKilled", "lastLynched", "lastLynchedRole", "winner",  "deadlineMs",
                            "startInMs", "role",       "mates",       "peeks",           "roles",   "you",
                            "t"};
  for (const QJsonObject& s : me.states()) {
    for (const QString& key : s.keys()) EXPECT_TRUE(shown.contains(key)) << key.toStdString();
    EXPECT_EQ(s.contains("mates"), role == QLatin1String("v") && s.contains("role"));
    EXPECT_EQ(s.contains("peeks"), role == QLatin1String("g") && s.contains("role"));
    const bool dead = !s.value("players").toArray().isEmpty() && !vkDemoHolds(s.value("alive"), first.username);
    EXPECT_EQ(s.contains("roles"), dead || vkDemoText(s, "phase") == QLatin1String("end"));
  }
}

}  // namespace

}  // namespace tavrune::devservice
