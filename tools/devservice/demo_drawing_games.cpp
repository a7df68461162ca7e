// Draw-and-guess, the telephone game and camouflage on "/drawguess/ws",
// "/bozuktelefon/ws" and "/kamuflaj/ws": one room per voice channel (or
// match room) that runs the game. TAVRUNE_DEMO_STAND_INS seats that many
// stand-in players in each new room, so one account can play a round.
#include "demo_content_packs.h"
#include "demo_data.h"
#include "demo_games.h"
#include "support/drawing_rooms.h"

namespace tavrune::devservice {

namespace {

template <typename Rules>
testing::GameServer::RulesFactory drawingRoomFactory(int standIns) {
  return [standIns](const testing::GameRoomEnv& env) { return std::make_unique<Rules>(env, standIns); };
}

void installDrawingGamesDemo(testing::FakeService& service, const DemoAccount&) {
  const int standIns = std::clamp(qEnvironmentVariableIntValue("TAVRUNE_DEMO_STAND_INS"), 0, 6);
  DemoGameRooms& rooms = DemoGameRooms::of(service);
  DemoContentPacks* packs = &DemoContentPacks::of(service);
  // The channel's word pack, while one is switched on, gives the words to draw.
  rooms.host(QString::fromLatin1(testing::kDrawguessGameKey), [standIns, packs](const testing::GameRoomEnv& env) {
    auto own = [packs, channel = env.channel] { return packs->wordsFor(channel); };
    return std::make_unique<testing::DrawguessRoomRules>(env, standIns, own);
  });
  rooms.host(QString::fromLatin1(testing::kBozuktelefonGameKey),
             drawingRoomFactory<testing::BozuktelefonRoomRules>(standIns));
  rooms.host(QString::fromLatin1(testing::kKamuflajGameKey), drawingRoomFactory<testing::KamuflajRoomRules>(standIns));
}

const DemoRegistration kDrawingGamesDemoRegistration("drawing games", &installDrawingGamesDemo);

}  // namespace

}  // namespace tavrune::devservice
