// Chess, connect four, tic-tac-toe, backgammon, checkers and battleship
// rooms on "/chess/ws", "/connect4/ws", "/tictactoe/ws", "/backgammon/ws",
// "/checkers/ws" and "/battleship/ws": one room per voice channel (or match
// room) that runs the game, refereed by the stand-in's board-game rules.
// TAVRUNE_DEMO_STAND_INS (or TAVRUNE_DEMO_STAND_IN_PLAYERS) puts a stand-in
// player ("standin1") in every new room: challenged, it accepts and plays
// the other seat through the same referee, so one account can play.
// Finished chess, checkers and connect-four matches are kept as replays.
#include "demo_data.h"
#include "demo_games.h"
#include "demo_replays.h"
#include "support/board_rooms.h"

#include <utility>

namespace tavrune::devservice {

namespace {

template <typename Rules>
testing::GameServer::RulesFactory boardRoomFactory() {
  return [](const testing::GameRoomEnv& env) { return std::make_unique<Rules>(env); };
}

void installBoardGamesDemo(testing::FakeService& service, const DemoAccount&) {
  DemoGameRooms& rooms = DemoGameRooms::of(service);
  const std::pair<const char*, testing::GameServer::RulesFactory> games[] = {
      {testing::kChessGameKey, boardRoomFactory<testing::ChessRoomRules>()},
      {testing::kConnect4GameKey, boardRoomFactory<testing::Connect4RoomRules>()},
      {testing::kTictactoeGameKey, boardRoomFactory<testing::TictactoeRoomRules>()},
      {testing::kBackgammonGameKey, boardRoomFactory<testing::BackgammonRoomRules>()},
      {testing::kCheckersGameKey, boardRoomFactory<testing::CheckersRoomRules>()},
      {testing::kBattleshipGameKey, boardRoomFactory<testing::BattleshipRoomRules>()},
  };
  // Two seats: one stand-in is all the company one account needs.
  const bool standIn = demoStandInsFromEnv(1, 1) > 0;
  for (const auto& [key, factory] : games) {
    testing::GameServer& server = rooms.host(QString::fromLatin1(key), factory);
    if (standIn) server.setBot(testing::standInNames(1).first());
  }
  DemoReplays* replays = &DemoReplays::of(service);
  for (const char* key : {testing::kChessGameKey, testing::kCheckersGameKey, testing::kConnect4GameKey}) {
    const QString game = QString::fromLatin1(key);
    rooms.server(game)->setMatchRecorder([replays, game](const QString&, const testing::GameRules::FinishedMatch& match) {
      replays->record(game, match);
    });
  }
}

const DemoRegistration kBoardGamesDemoRegistration("board games", &installBoardGamesDemo);

}  // namespace

}  // namespace tavrune::devservice
