// Pool rooms on "/pool/ws": one room per voice channel (or match room),
// simulated and refereed by the stand-in's pool rules on the server's clock.
// TAVRUNE_DEMO_STAND_INS (or TAVRUNE_DEMO_STAND_IN_PLAYERS) puts a stand-in
// player ("standin1") in every new room: challenged, it accepts and takes
// its turns, so one account can play.
#include "demo_data.h"
#include "demo_games.h"
#include "support/pool_room_rules.h"

namespace tavrune::devservice {

namespace {

void installPoolDemo(testing::FakeService& service, const DemoAccount&) {
  testing::GameServer& server = DemoGameRooms::of(service).host(
      QString::fromLatin1(testing::kPoolGameKey),
      [](const testing::GameRoomEnv& env) { return std::make_unique<testing::PoolRoomRules>(env); });
  if (demoStandInsFromEnv(1, 1) > 0) server.setBot(testing::standInNames(1).first());
}

const DemoRegistration kPoolDemoRegistration("pool", &installPoolDemo);

}  // namespace

}  // namespace tavrune::devservice
