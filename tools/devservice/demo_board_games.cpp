// Chess, connect four, tic-tac-toe, backgammon, checkers and battleship
// rooms on "/chess/ws", "/connect4/ws", "/tictactoe/ws", "/backgammon/ws",
// "/checkers/ws" and "/battleship/ws": one room per voice channel (or match
// room) that runs the game, refereed by the stand-in's board-game rules.
#include "demo_data.h"
#include "demo_games.h"
#include "support/board_rooms.h"

namespace tavrune::devservice {

namespace {

template <typename Rules>
testing::GameServer::RulesFactory boardRoomFactory() {
  return [](const testing::GameRoomEnv& env) { return std::make_unique<Rules>(env); };
}

void installBoardGamesDemo(testing::FakeService& service, const DemoAccount&) {
  DemoGameRooms& rooms = DemoGameRooms::of(service);
  rooms.host(QString::fromLatin1(testing::kChessGameKey), boardRoomFactory<testing::ChessRoomRules>());
  rooms.host(QString::fromLatin1(testing::kConnect4GameKey), boardRoomFactory<testing::Connect4RoomRules>());
  rooms.host(QString::fromLatin1(testing::kTictactoeGameKey), boardRoomFactory<testing::TictactoeRoomRules>());
  rooms.host(QString::fromLatin1(testing::kBackgammonGameKey), boardRoomFactory<testing::BackgammonRoomRules>());
  rooms.host(QString::fromLatin1(testing::kCheckersGameKey), boardRoomFactory<testing::CheckersRoomRules>());
  rooms.host(QString::fromLatin1(testing::kBattleshipGameKey), boardRoomFactory<testing::BattleshipRoomRules>());
}

const DemoRegistration kBoardGamesDemoRegistration("board games", &installBoardGamesDemo);

}  // namespace

}  // namespace tavrune::devservice
