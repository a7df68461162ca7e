// The answer duel's rooms on "/quiplash/ws", one per voice channel (or match
// room) that runs it; the service deals the prompts and counts the votes.
// The game needs three players: TAVRUNE_DEMO_STAND_INS seats that many
// stand-in players in each new room, and TAVRUNE_DEMO_STAND_IN_PLAYERS alone
// seats two, so one account can play a game.
#include "demo_data.h"
#include "demo_games.h"
#include "support/quiplash_room.h"

#include <QDateTime>

namespace tavrune::devservice {

namespace {

void installQuiplashDemo(testing::FakeService& service, const DemoAccount&) {
  const int standIns = demoStandInsFromEnv(7, 2);
  testing::GameServer& quiplash = DemoGameRooms::of(service).host(
      QString::fromLatin1(testing::kQuiplashGameKey),
      [standIns](const testing::GameRoomEnv& env) { return std::make_unique<testing::QuiplashRoomRules>(env, standIns); });
  // Other prompts each run of the service.
  quiplash.setSeed(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
}

const DemoRegistration kQuiplashDemoRegistration("quiplash", &installQuiplashDemo);

}  // namespace

}  // namespace tavrune::devservice
