#pragma once

#include "features/games/backgammon/domain/backgammon_referee.h"
#include "features/games/battleship/domain/battleship_referee.h"
#include "features/games/checkers/domain/checkers_referee.h"
#include "features/games/chess/domain/chess_referee.h"
#include "support/board_room_rules.h"

#include <QStringList>

// The referees of the stand-in's board-game rooms: they apply only legal
// moves of the player to move, and every refused move leaves the board as it
// was.
namespace tavrune::testing {

inline constexpr char kChessGameKey[] = "chess";
inline constexpr char kConnect4GameKey[] = "connect4";
inline constexpr char kTictactoeGameKey[] = "tictactoe";
inline constexpr char kBackgammonGameKey[] = "backgammon";
inline constexpr char kCheckersGameKey[] = "checkers";
inline constexpr char kBattleshipGameKey[] = "battleship";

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
  QString replayBoard() const override;
  std::optional<QJsonObject> standInMove(int seat) const override;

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
  QString replayBoard() const override;
  std::optional<QJsonObject> standInMove(int seat) const override;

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
  std::optional<QJsonObject> standInMove(int seat) const override;

 private:
  QStringList board_;
};

// Seat 0 plays white from the standard start. {"op":"move","from","to","die"}
// through the backgammon engine: each step spends its die, the turn stays
// while a step is left and passes by itself when none is (the next roll is
// made then, and a roll with no step passes again). Bearing off the last
// checker wins ("w" or "b"). Dice come from the room's seeded random, or
// first from `script`, two values a roll.
class BackgammonRoomRules final : public BoardRoomRules {
 public:
  explicit BackgammonRoomRules(GameRoomEnv env, QList<int> script = {});
  const BgState& position() const { return position_; }

 protected:
  QString moveOp() const override { return QStringLiteral("move"); }
  void resetBoard() override;
  MoveVerdict playMove(int seat, const QJsonObject& frame) override;
  void addBoard(QJsonObject& view, int seat) const override;
  std::optional<QJsonObject> standInMove(int seat) const override;

 private:
  int nextDie();
  // Rolls for `side` and passes on while the roll allows no step; the seat
  // that then moves.
  int rollFor(QString side);

  GameRoomEnv env_;
  QList<int> script_;
  BgState position_;
};

// Seat 0 plays white (rows 1 and 2, moving to higher rows). {"op":"move",
// "from","to"} through the checkers engine: captures are compulsory, a chain
// keeps the turn with "mustFrom", crowning ends the move, a side with no
// move loses ("w" or "b" wins) and 50 quiet plies draw.
class CheckersRoomRules final : public BoardRoomRules {
 public:
  explicit CheckersRoomRules(GameRoomEnv env);
  const CheckersGame& game() const { return game_; }
  // Sets the position of a running game (tests reach endings quickly).
  void setPosition(const CheckersGame& game) { game_ = game; }

 protected:
  QString moveOp() const override { return QStringLiteral("move"); }
  void resetBoard() override;
  MoveVerdict playMove(int seat, const QJsonObject& frame) override;
  void addBoard(QJsonObject& view, int seat) const override;
  QString replayBoard() const override;
  std::optional<QJsonObject> standInMove(int seat) const override;

 private:
  CheckersGame game_;
};

// The challenge starts "place" with a random fleet for each seat: "place"
// {"ships"} (the fleet's lengths in order, on the grid, no shared cell),
// "random", "ready"; play starts, seat 0 first, once both are ready. "fire"
// {"x","y"} on one's turn at a cell not fired at; turns alternate after
// every shot and sinking the last ship wins ("sunk"). Each player sees only
// their own ships (watchers none) until the game ends, then all.
class BattleshipRoomRules final : public BoardRoomRules {
 public:
  explicit BattleshipRoomRules(GameRoomEnv env);
  const BsGame& game() const { return game_; }
  // Sets the seas of a running game (tests reach the last ship quickly).
  void setGame(const BsGame& game) { game_ = game; }

 protected:
  QString moveOp() const override { return QStringLiteral("fire"); }
  void resetBoard() override;
  MoveVerdict playMove(int seat, const QJsonObject& frame) override;
  void addBoard(QJsonObject& view, int seat) const override;
  bool startsWithPlacing() const override { return true; }
  MoveVerdict placeMove(int seat, const QJsonObject& frame) override;
  std::optional<QJsonObject> standInMove(int seat) const override;
  // The fleet dealt at the start is kept: a stand-in is ready at once.
  std::optional<QJsonObject> standInPlacing(int seat) const override;

 private:
  GameRoomEnv env_;
  BsGame game_;
};

}  // namespace tavrune::testing
