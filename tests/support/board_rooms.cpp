#include "support/board_rooms.h"

#include "core/json/json_read.h"
#include "features/connect4/domain/c4_board.h"
#include "features/tictactoe/domain/ttt_board.h"

#include <QJsonArray>

namespace tavrune::testing {

namespace {

// A board index from the frame: a JSON integer within 0..cells-1.
std::optional<int> boardRoomIndex(const QJsonObject& frame, const char* key, int cells) {
  const std::optional<qint64> n = json::strictInt(frame.value(QLatin1String(key)));
  if (!n || *n < 0 || *n >= cells) return std::nullopt;
  return static_cast<int>(*n);
}

bool boardRoomFull(const QStringList& board) {
  return std::none_of(board.begin(), board.end(), [](const QString& cell) { return cell.isEmpty(); });
}

QString boardRoomMark(const char* marks, int seat) {
  return seat == 0 || seat == 1 ? QString(QLatin1Char(marks[seat])) : QString();
}

}  // namespace

ChessRoomRules::ChessRoomRules(GameRoomEnv) {}

void ChessRoomRules::resetBoard() {
  game_ = ChessGame();
  lastFrom_ = lastTo_ = -1;
}

BoardRoomRules::MoveVerdict ChessRoomRules::playMove(int, const QJsonObject& frame) {
  const std::optional<int> from = boardRoomIndex(frame, "from", 64);
  const std::optional<int> to = boardRoomIndex(frame, "to", 64);
  if (!from || !to) return {Verdict::refuse(QStringLiteral("squares are 0 to 63")), {}};
  if (!game_.play(*from, *to)) return {Verdict::refuse(QStringLiteral("not a legal move")), {}};
  lastFrom_ = *from;
  lastTo_ = *to;
  switch (game_.outcome()) {
    case ChessOutcome::None:
      return {Verdict::ok(), MoveEnd::running()};
    case ChessOutcome::Checkmate:
      return {Verdict::ok(), MoveEnd::won(chessResultText(game_.outcome()))};
    default:
      return {Verdict::ok(), MoveEnd::drawn()};
  }
}

void ChessRoomRules::addBoard(QJsonObject& view, int seat) const {
  const ChessState state = game_.state();
  view.insert("turnSide", state.turn);
  view.insert("board", QJsonArray::fromStringList(state.board));
  view.insert("castling", state.castling);
  view.insert("enPassant", state.enPassant);
  view.insert("check", state.check);
  view.insert("lastFrom", lastFrom_);
  view.insert("lastTo", lastTo_);
  view.insert("yourSide", boardRoomMark("wb", seat));
}

Connect4RoomRules::Connect4RoomRules(GameRoomEnv) { resetBoard(); }

void Connect4RoomRules::resetBoard() {
  board_ = QStringList(kC4Cells, QString());
  lastCol_ = -1;
}

BoardRoomRules::MoveVerdict Connect4RoomRules::playMove(int seat, const QJsonObject& frame) {
  const std::optional<int> col = boardRoomIndex(frame, "col", kC4Columns);
  const std::optional<int> row = col ? c4LowestRow(board_, *col) : std::nullopt;
  if (!row) return {Verdict::refuse(QStringLiteral("no room in that column")), {}};
  board_[*row * kC4Columns + *col] = boardRoomMark("RY", seat);
  lastCol_ = *col;
  if (!c4WinningLine(board_).isEmpty()) return {Verdict::ok(), MoveEnd::won(QStringLiteral("four"))};
  return {Verdict::ok(), boardRoomFull(board_) ? MoveEnd::drawn() : MoveEnd::running()};
}

void Connect4RoomRules::addBoard(QJsonObject& view, int seat) const {
  view.insert("board", QJsonArray::fromStringList(board_));
  view.insert("lastCol", lastCol_);
  view.insert("yourMark", boardRoomMark("RY", seat));
  view.insert("turnMark", boardRoomMark("RY", turnSeat()));
}

TictactoeRoomRules::TictactoeRoomRules(GameRoomEnv) { resetBoard(); }

void TictactoeRoomRules::resetBoard() { board_ = QStringList(kTttCells, QString()); }

BoardRoomRules::MoveVerdict TictactoeRoomRules::playMove(int seat, const QJsonObject& frame) {
  const std::optional<int> cell = boardRoomIndex(frame, "cell", kTttCells);
  if (!cell || !tttCellFree(board_, *cell)) return {Verdict::refuse(QStringLiteral("not a free cell")), {}};
  board_[*cell] = boardRoomMark("XO", seat);
  if (!tttWinningLine(board_).isEmpty()) return {Verdict::ok(), MoveEnd::won(QStringLiteral("line"))};
  return {Verdict::ok(), boardRoomFull(board_) ? MoveEnd::drawn() : MoveEnd::running()};
}

void TictactoeRoomRules::addBoard(QJsonObject& view, int seat) const {
  view.insert("board", QJsonArray::fromStringList(board_));
  view.insert("yourMark", boardRoomMark("XO", seat));
  view.insert("turnMark", boardRoomMark("XO", turnSeat()));
}

}  // namespace tavrune::testing
