// The spy game on "/spyfall/ws": one room per voice channel (or match room)
// that runs it; the service deals the cards and keeps the spy and the
// location to itself until the end. TAVRUNE_DEMO_STAND_INS seats that many
// stand-in players in each new room (TAVRUNE_DEMO_STAND_IN_PLAYERS alone
// seats two, the fewest with whom one account can play).
#include "demo_data.h"
#include "demo_games.h"
#include "support/spyfall_room.h"

#include <QDateTime>

namespace tavrune::devservice {

namespace {

void installSpyfallDemo(testing::FakeService& service, const DemoAccount&) {
  const int standIns = demoStandInsFromEnv(7, 2);
  testing::GameServer& spyfall = DemoGameRooms::of(service).host(
      QString::fromLatin1(testing::kSpyfallGameKey), [standIns](const testing::GameRoomEnv& env) {
        return std::make_unique<testing::SpyfallRoomRules>(env, standIns);
      });
  // Another spy and place each run of the service.
  spyfall.setSeed(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
}

const DemoRegistration kSpyfallDemoRegistration("spy game", &installSpyfallDemo);

}  // namespace

}  // namespace tavrune::devservice
