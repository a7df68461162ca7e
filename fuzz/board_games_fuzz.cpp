// A "state" frame of one of the six board games, as the game socket hands it
// on, read into the game's snapshot; then every tap rule the page asks of it.
// The first byte picks the game; the rest is the frame's text.
#include "fuzz_target.h"

#include "core/json/json_read.h"
#include "features/games/backgammon/domain/bg_net_state.h"
#include "features/games/checkers/domain/checkers_net_state.h"
#include "features/games/chess/domain/chess_net_state.h"
#include "features/games/connect4/domain/c4_net_state.h"
#include "features/games/okey/domain/okey_net_state.h"
#include "features/games/tictactoe/domain/ttt_net_state.h"

using namespace tavrune;

TAVRUNE_FUZZ_TARGET(board_games) {
  if (size < 1) return;
  const std::optional<QJsonObject> frame = json::parseObject(fuzz::bytesOf(data + 1, size - 1));
  if (!frame) return;
  const QString me = QStringLiteral("alice");
  switch (data[0] % 6) {
    case 0:
      if (const auto s = BgNetState::fromJson(*frame)) {
        for (int source = -1; source < 25; ++source) {
          s->hasMoveFrom(source);
          s->targetsFrom(source);
        }
        s->onBar(me);
      }
      break;
    case 1:
      if (const auto s = CheckersNetState::fromJson(*frame)) {
        for (int square = -1; square < 65; ++square) {
          s->legalTargets(square);
          s->hasMoveFrom(square);
          s->isMyPiece(me, square);
        }
        s->chainSquare();
      }
      break;
    case 2:
      if (const auto s = ChessNetState::fromJson(*frame)) {
        for (int square = -1; square < 65; ++square) {
          s->legalTargets(square);
          s->hasMoveFrom(square);
          s->isMyPiece(me, square);
        }
      }
      break;
    case 3:
      if (const auto s = C4NetState::fromJson(*frame)) {
        for (int column = -1; column < 9; ++column) {
          s->colDropRow(column);
          s->colPlayable(me, column);
        }
        s->winningLine();
      }
      break;
    case 4:
      if (const auto s = TttNetState::fromJson(*frame)) {
        for (int cell = -1; cell < 10; ++cell) s->cellPlayable(me, cell);
        s->winningLine();
      }
      break;
    default:
      OkeyNetState::fromJson(*frame);
      break;
  }
}
