// The okey room on "/okey/ws": one room per voice channel (or match room)
// that runs the game, played by the stand-in's okey rules (the 101 variant,
// with its scores). A stand-in player joins every room, so one account can
// start a hand alone; more accounts (scripts/second-client) take the other
// seats.
#include "demo_data.h"
#include "demo_games.h"
#include "support/okey_room_rules.h"

namespace tavrune::devservice {

namespace {

const QString kOkeyStandInPlayer = QStringLiteral("okey-bot");

void installOkeyDemo(testing::FakeService& service, const DemoAccount&) {
  testing::GameServer& server =
      DemoGameRooms::of(service).host(QString::fromLatin1(testing::kOkeyRoomKey), [](const testing::GameRoomEnv& env) {
        return std::make_unique<testing::OkeyRoomRules>(env, true);
      });
  server.setBot(kOkeyStandInPlayer);
}

const DemoRegistration kOkeyDemoRegistration("okey", &installOkeyDemo);

}  // namespace

}  // namespace tavrune::devservice
