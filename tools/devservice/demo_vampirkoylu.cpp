// Vampire village on "/vampirkoylu/ws": one room per voice channel (or match
// room) that runs it; the service deals the roles and keeps each to its
// owner. The game needs four players: TAVRUNE_DEMO_STAND_INS seats that many
// stand-in players in each new room (up to eleven), and
// TAVRUNE_DEMO_STAND_IN_PLAYERS alone seats three, so one account can play.
#include <QDateTime>
#include "demo_data.h"
#include "demo_games.h"
#include "support/vampirkoylu_room.h"

namespace tavrune::devservice {

namespace {

void installVampirkoyluDemo(testing::FakeService& service, const DemoAccount&) {
  const int standIns = demoStandInsFromEnv(testing::VampirkoyluRoomRules::kMaxPlayers - 1,
                                           testing::VampirkoyluRoomRules::kMinPlayers - 1);
  testing::GameServer& server = DemoGameRooms::of(service).host(
      QString::fromLatin1(testing::kVampirkoyluGameKey), [standIns](const testing::GameRoomEnv& env) {
        return std::make_unique<testing::VampirkoyluRoomRules>(env, standIns);
      });
  // New roles each run of the service.
  server.setSeed(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
}

const DemoRegistration kVampirkoyluDemoRegistration("vampire village", &installVampirkoyluDemo);

}  // namespace

}  // namespace tavrune::devservice
