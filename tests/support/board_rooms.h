#pragma once

#include "features/activities/domain/games/chess/chess_referee.h"
#include "support/board_room_rules.h"

#include <QStringList>

// The referees of the stand-in's board-game rooms: they apply only legal
// moves of the player to move, and every refused move leaves the board as it
// was.
namespace tavrune::testing {

inline constexpr char kChessGameKey[] = "chess";
inline constexpr char kConnect4GameKey[] = "connect4";
inline constexpr char kTictactoeGameKey[] = "tictactoe";

// Seat 0 plays White. {"op":"move","from","to"} with squares 0..63 (0 is a8)
// through the chess engine; a pawn reaching the last row always becomes a
// queen. Mate wins ("checkmate"); stalemate and the simple draws end "draw".
class ChessRoomRules final : public BoardRoomRules {
 public:
  explicit ChessRoomRules(GameRoomEnv env);
  const ChessGame& game() const { return game_; }

 protected:
  QString moveOp() const override { return QStringLiteral("move"); }
  void resetBoard() override;
  MoveVerdict playMove(int seat, const QJsonObject& frame) override;
  void addBoard(QJsonObject& view, int seat) const override;

 private:
  ChessGame game_;
  int lastFrom_ = -1;
  int lastTo_ = -1;
};

// Seat 0 drops "R", seat 1 "Y". {"op":"drop","col"} with columns 0..6; four
// in a line wins ("four"), a full board is a draw.
class Connect4RoomRules final : public BoardRoomRules {
 public:
  explicit Connect4RoomRules(GameRoomEnv env);
  const QStringList& board() const { return board_; }

 protected:
  QString moveOp() const override { return QStringLiteral("drop"); }
  void resetBoard() override;
  MoveVerdict playMove(int seat, const QJsonObject& frame) override;
  void addBoard(QJsonObject& view, int seat) const override;

 private:
  QStringList board_;
  int lastCol_ = -1;
};

// Seat 0 plays "X", seat 1 "O". {"op":"move","cell"} with cells 0..8; three
// in a line wins ("line"), a full board is a draw.
class TictactoeRoomRules final : public BoardRoomRules {
 public:
  explicit TictactoeRoomRules(GameRoomEnv env);
  const QStringList& board() const { return board_; }

 protected:
  QString moveOp() const override { return QStringLiteral("move"); }
  void resetBoard() override;
  MoveVerdict playMove(int seat, const QJsonObject& frame) override;
  void addBoard(QJsonObject& view, int seat) const override;

 private:
  QStringList board_;
};

}  // namespace tavrune::testing
