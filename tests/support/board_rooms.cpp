#include "support/board_rooms.h"

#include "core/json/json_read.h"
#include "support/board_stand_in_moves.h"
#include "features/games/connect4/domain/c4_board.h"
#include "features/games/tictactoe/domain/ttt_board.h"

#include <QJsonArray>

namespace tavrune::testing {

namespace {

// A board index from the frame: a JSON integer within 0..cells-1.
std::optional<int> boardRoomIndex(const QJsonObject& frame, const char* key, int cells) {
  const std::optional<qint64> n = json::strictInt(frame.value(QLatin1String(key)));
  // The range is checked on the 64-bit value, before the cast, so a huge number cannot wrap round
  // into a valid index.
  if (!n || *n < 0 || *n >= cells) return std::nullopt;
  return static_cast<int>(*n);
}

// Tells only that no cell is empty, so callers look for a winning line first.
bool boardRoomFull(const QStringList& board) {
  return std::none_of(board.begin(), board.end(), [](const QString& cell) { return cell.isEmpty(); });
}

// `marks` holds one letter per seat: "RY" with seat 1 gives "Y". Any other seat, such as -1 for a
// watcher, gives an empty string instead of reading outside the text.
QString boardRoomMark(const char* marks, int seat) {
  return seat == 0 || seat == 1 ? QString(QLatin1Char(marks[seat])) : QString();
}

}  // namespace

ChessRoomRules::ChessRoomRules(GameRoomEnv) {}

void ChessRoomRules::resetBoard() {
  game_ = ChessGame();
  // Back to -1, so the view of a new game does not point at the last move of the old one.
  lastFrom_ = lastTo_ = -1;
}

BoardRoomRules::MoveVerdict ChessRoomRules::playMove(int, const QJsonObject& frame) {
  const std::optional<int> from = boardRoomIndex(frame, "from", 64);
  const std::optional<int> to = boardRoomIndex(frame, "to", 64);
  if (!from || !to) return {Verdict::refuse(QStringLiteral("squares are 0 to 63")), {}};
  // play() changes game_ itself when it takes the move, so the last-move squares are set only
  // after it succeeds.
  if (!game_.play(*from, *to)) return {Verdict::refuse(QStringLiteral("not a legal move")), {}};
  lastFrom_ = *from;
  lastTo_ = *to;
  // The outcome is read after the move, so checkmate is a win for the player who just moved. Every
  // outcome other than None and Checkmate counts as a draw.
  switch (game_.outcome()) {
    case ChessOutcome::None:
      return {Verdict::ok(), MoveEnd::running()};
    case ChessOutcome::Checkmate:
      return {Verdict::ok(), MoveEnd::won(chessResultText(game_.outcome()))};
    default:
      return {Verdict::ok(), MoveEnd::drawn()};
  }
}

// 64 letters, "." for an empty square, a8 first.
QString ChessRoomRules::replayBoard() const {
  QString text;
  // Each square adds exactly one character, so a character's position in the text equals the
  // square's index on the board.
  for (const QString& piece : game_.state().board) text.append(piece.isEmpty() ? QStringLiteral(".") : piece.left(1));
  return text;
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

std::optional<QJsonObject> ChessRoomRules::standInMove(int) const { return chessStandInMove(game_); }

// The board is filled at construction because the lobby's view already lists its cells, before any
// game has started.
Connect4RoomRules::Connect4RoomRules(GameRoomEnv) { resetBoard(); }

void Connect4RoomRules::resetBoard() {
  board_ = QStringList(kC4Cells, QString());
  lastCol_ = -1;
}

BoardRoomRules::MoveVerdict Connect4RoomRules::playMove(int seat, const QJsonObject& frame) {
  const std::optional<int> col = boardRoomIndex(frame, "col", kC4Columns);
  // A bad column and a full one both leave `row` empty and share the refusal below.
  const std::optional<int> row = col ? c4LowestRow(board_, *col) : std::nullopt;
  if (!row) return {Verdict::refuse(QStringLiteral("no room in that column")), {}};
  // Cells run row by row with seven to a row: row 5, column 3 is cell 5 * 7 + 3 = 38.
  board_[*row * kC4Columns + *col] = boardRoomMark("RY", seat);
  lastCol_ = *col;
  // The line is tested before the full board, so a last disc that completes four wins instead of
  // drawing.
  if (!c4WinningLine(board_).isEmpty()) return {Verdict::ok(), MoveEnd::won(QStringLiteral("four"))};
  return {Verdict::ok(), boardRoomFull(board_) ? MoveEnd::drawn() : MoveEnd::running()};
}

// 42 cells with the bottom row first, "." for an empty hole; the room keeps
// its rows top first.
QString Connect4RoomRules::replayBoard() const {
  QString text;
  // Row 5 is the bottom one here, so the text starts with cells 35 to 41 and ends with cells 0 to
  // 6.
  for (int row = 5; row >= 0; --row) {
    for (int col = 0; col < 7; ++col) {
      const QString mark = board_.value(row * 7 + col);
      text.append(mark.isEmpty() ? QStringLiteral(".") : mark.left(1));
    }
  }
  return text;
}

void Connect4RoomRules::addBoard(QJsonObject& view, int seat) const {
  view.insert("board", QJsonArray::fromStringList(board_));
  view.insert("lastCol", lastCol_);
  view.insert("yourMark", boardRoomMark("RY", seat));
  // turnSeat() is -1 outside play, which leaves the mark empty.
  view.insert("turnMark", boardRoomMark("RY", turnSeat()));
}

std::optional<QJsonObject> Connect4RoomRules::standInMove(int seat) const {
  return connect4StandInDrop(board_, boardRoomMark("RY", seat), boardRoomMark("RY", 1 - seat));
}

TictactoeRoomRules::TictactoeRoomRules(GameRoomEnv) { resetBoard(); }

void TictactoeRoomRules::resetBoard() { board_ = QStringList(kTttCells, QString()); }

BoardRoomRules::MoveVerdict TictactoeRoomRules::playMove(int seat, const QJsonObject& frame) {
  const std::optional<int> cell = boardRoomIndex(frame, "cell", kTttCells);
  // The missing cell is tested first, so tttCellFree() sees only an index within the board.
  if (!cell || !tttCellFree(board_, *cell)) return {Verdict::refuse(QStringLiteral("not a free cell")), {}};
  board_[*cell] = boardRoomMark("XO", seat);
  // As a ninth mark can both fill the board and complete a line, the win is checked before the
  // draw.
  if (!tttWinningLine(board_).isEmpty()) return {Verdict::ok(), MoveEnd::won(QStringLiteral("line"))};
  return {Verdict::ok(), boardRoomFull(board_) ? MoveEnd::drawn() : MoveEnd::running()};
}

void TictactoeRoomRules::addBoard(QJsonObject& view, int seat) const {
  view.insert("board", QJsonArray::fromStringList(board_));
  view.insert("yourMark", boardRoomMark("XO", seat));
  view.insert("turnMark", boardRoomMark("XO", turnSeat()));
}

std::optional<QJsonObject> TictactoeRoomRules::standInMove(int seat) const {
  return tictactoeStandInMove(board_, boardRoomMark("XO", seat), boardRoomMark("XO", 1 - seat));
}

BackgammonRoomRules::BackgammonRoomRules(GameRoomEnv env, QList<int> script)
    : env_(std::move(env)), script_(std::move(script)), position_(bgStartPosition()) {}

// Scripted values go first, one per call. A script of 3, 1, 6 gives a first roll of 3 and 1, then
// a 6 with a random second die. bounded(1, 7) excludes its upper end and so yields 1 to 6; without
// a random source each die is 1.
int BackgammonRoomRules::nextDie() {
  if (!script_.isEmpty()) return script_.takeFirst();
  return env_.random ? static_cast<int>(env_.random->bounded(1, 7)) : 1;
}

int BackgammonRoomRules::rollFor(QString side) {
  // Two sides with no step from any roll cannot happen from a real
  // position; the bound keeps a broken one from spinning.
  for (int i = 0; i < 16; ++i) {
    // The dice are drawn in two statements because C++ leaves the evaluation order of call
    // arguments open, and a script must be used in its order.
    const int first = nextDie();
    const int second = nextDie();
    position_ = bgBeginTurn(position_, side, first, second);
    if (!bgTurnOver(position_)) break;
    side = bgOtherSide(side);
  }
  // Read from the position and not from `side`, which has already been switched once more if the
  // loop runs to its bound.
  return position_.turn == QLatin1String("w") ? 0 : 1;
}

void BackgammonRoomRules::resetBoard() {
  position_ = bgStartPosition();
  // The first roll belongs to a game that starts, not to the lobby.
  if (phase() == QLatin1String("play")) rollFor(QStringLiteral("w"));
}

BoardRoomRules::MoveVerdict BackgammonRoomRules::playMove(int seat, const QJsonObject& frame) {
  const std::optional<qint64> from = json::strictInt(frame.value(QLatin1String("from")));
  const std::optional<qint64> to = json::strictInt(frame.value(QLatin1String("to")));
  const std::optional<qint64> die = json::strictInt(frame.value(QLatin1String("die")));
  // Negative points pass this check and are left to bgApplyMove(); the bounds make the casts to
  // int below lossless.
  if (!from || !to || !die || std::abs(*from) > 64 || std::abs(*to) > 64 || *die < 1 || *die > 6) {
    return {Verdict::refuse(QStringLiteral("from, to and die are small integers")), {}};
  }
  const std::optional<BgState> next =
      bgApplyMove(position_, BgMove{static_cast<int>(*from), static_cast<int>(*to), static_cast<int>(*die)});
  if (!next) return {Verdict::refuse(QStringLiteral("not a legal step")), {}};
  // The position is replaced only once the engine has returned a new one, so a refused step costs
  // neither a checker nor a die.
  position_ = *next;
  // A finished game returns before the turn check, so no dice are rolled after the last checker is
  // off.
  if (!position_.result.isEmpty()) return {Verdict::ok(), MoveEnd::won(position_.result)};
  if (!bgTurnOver(position_)) return {Verdict::ok(), MoveEnd::running(), seat};
  // The seat has to be named, as the turn may come back: after White's last step Black rolls, and
  // if that roll allows no step White rolls again and seat 0 moves on.
  return {Verdict::ok(), MoveEnd::running(), rollFor(bgOtherSide(position_.turn))};
}

void BackgammonRoomRules::addBoard(QJsonObject& view, int seat) const {
  QJsonArray board;
  for (int v : position_.board) board.append(v);
  QJsonArray dice;
  for (int d : position_.dice) dice.append(d);
  // The position still names a side when no game runs, so the view leaves it blank outside play.
  view.insert("turnSide", turnSeat() < 0 ? QString() : position_.turn);
  view.insert("board", board);
  view.insert("barW", position_.barW);
  view.insert("barB", position_.barB);
  view.insert("offW", position_.offW);
  view.insert("offB", position_.offB);
  view.insert("dice", dice);
  view.insert("yourSide", boardRoomMark("wb", seat));
}

std::optional<QJsonObject> BackgammonRoomRules::standInMove(int) const { return backgammonStandInStep(position_); }

CheckersRoomRules::CheckersRoomRules(GameRoomEnv) { resetBoard(); }

void CheckersRoomRules::resetBoard() { game_ = checkersStartGame(); }

BoardRoomRules::MoveVerdict CheckersRoomRules::playMove(int seat, const QJsonObject& frame) {
  const std::optional<int> from = boardRoomIndex(frame, "from", kCheckersSquares);
  const std::optional<int> to = boardRoomIndex(frame, "to", kCheckersSquares);
  if (!from || !to) return {Verdict::refuse(QStringLiteral("squares are 0 to 63")), {}};
  // Copied before game_ is replaced, to tell below whether the step passed the turn.
  const QString mover = game_.state.turn;
  const std::optional<CheckersGame> next = checkersApplyMove(game_, CheckersMove{*from, *to});
  if (!next) return {Verdict::refuse(QStringLiteral("not a legal step")), {}};
  game_ = *next;
  // "draw" is a non-empty result as well, so it must be caught before the next line reports a win.
  if (game_.state.result == QLatin1String("draw")) return {Verdict::ok(), MoveEnd::drawn()};
  if (!game_.state.result.isEmpty()) return {Verdict::ok(), MoveEnd::won(game_.state.result)};
  // An unchanged side to move means a capture chain goes on, and the same seat stays on turn.
  return {Verdict::ok(), MoveEnd::running(), game_.state.turn == mover ? seat : 1 - seat};
}

// 64 cells: "w" "b" men, "W" "B" kings, "." empty.
QString CheckersRoomRules::replayBoard() const {
  QString text;
  for (const QString& piece : game_.state.board) text.append(piece.isEmpty() ? QStringLiteral(".") : piece.left(1));
  return text;
}

void CheckersRoomRules::addBoard(QJsonObject& view, int seat) const {
  view.insert("turnSide", turnSeat() < 0 ? QString() : game_.state.turn);
  view.insert("board", QJsonArray::fromStringList(game_.state.board));
  view.insert("mustFrom", game_.state.mustFrom);
  view.insert("lastFrom", game_.lastFrom);
  view.insert("lastTo", game_.lastTo);
  view.insert("yourSide", boardRoomMark("wb", seat));
}

std::optional<QJsonObject> CheckersRoomRules::standInMove(int) const { return checkersStandInMove(game_); }

// env_ has to be set before the body runs, since resetBoard() deals the fleets from its random
// source. That source is dereferenced without a fallback, so the room needs one from the start.
BattleshipRoomRules::BattleshipRoomRules(GameRoomEnv env) : env_(std::move(env)) { resetBoard(); }

void BattleshipRoomRules::resetBoard() { game_ = bsStartPlacement(*env_.random); }

BoardRoomRules::MoveVerdict BattleshipRoomRules::placeMove(int seat, const QJsonObject& frame) {
  const QString op = frame.value(QLatin1String("op")).toString();
  // Stays empty for an op that is none of the three, such as "fire" during placement, and then
  // ends in the shared refusal.
  std::optional<BsGame> next;
  if (op == QLatin1String("place")) {
    const QJsonValue list = frame.value(QLatin1String("ships"));
    if (!list.isArray()) return {Verdict::refuse(QStringLiteral("ships is a list")), {}};
    QList<BsShip> ships;
    for (const QJsonValue& item : list.toArray()) {
      const std::optional<BsShip> ship = item.isObject() ? BsShip::fromJson(item.toObject()) : std::nullopt;
      // One malformed ship refuses the whole list, before the game is touched.
      if (!ship) return {Verdict::refuse(QStringLiteral("a ship is an object of numbers")), {}};
      ships.append(*ship);
    }
    next = bsPlace(game_, seat, ships);
  } else if (op == QLatin1String("random")) {
    next = bsRandomize(game_, seat, *env_.random);
  } else if (op == QLatin1String("ready")) {
    next = bsReady(game_, seat);
  }
  if (!next) return {Verdict::refuse(QStringLiteral("not a placement of this seat")), {}};
  game_ = *next;
  // Until the game itself reaches "play" the seat is -1, which keeps the room in "place"; then its
  // turnSeat opens play.
  return {Verdict::ok(), MoveEnd::running(), game_.phase == QLatin1String("play") ? game_.turnSeat : -1};
}

BoardRoomRules::MoveVerdict BattleshipRoomRules::playMove(int seat, const QJsonObject& frame) {
  const std::optional<int> x = boardRoomIndex(frame, "x", kBsGrid);
  const std::optional<int> y = boardRoomIndex(frame, "y", kBsGrid);
  if (!x || !y) return {Verdict::refuse(QStringLiteral("cells are 0 to 9")), {}};
  const std::optional<BsGame> next = bsFire(game_, seat, *x, *y);
  if (!next) return {Verdict::refuse(QStringLiteral("not a fresh cell")), {}};
  game_ = *next;
  if (game_.phase == QLatin1String("end")) return {Verdict::ok(), MoveEnd::won(QStringLiteral("sunk"))};
  // The engine's own turn is passed on, so the room and the game agree on who fires next.
  return {Verdict::ok(), MoveEnd::running(), game_.turnSeat};
}

void BattleshipRoomRules::addBoard(QJsonObject& view, int seat) const {
  // A game that ended by resignation or the clock shows every fleet too.
  BsGame shown = game_;
  // Resigning and the clock end only the room, while game_ may still be in "play"; the phase is
  // therefore changed in the copy, and the stored game stays as it was.
  if (phase() == QLatin1String("end")) shown.phase = QStringLiteral("end");
  const QJsonObject sea = bsViewJson(shown, seat, players());
  // The keys are merged into the room's view, where a key of the same name replaces the earlier
  // value.
  for (auto it = sea.begin(); it != sea.end(); ++it) view.insert(it.key(), it.value());
}

std::optional<QJsonObject> BattleshipRoomRules::standInMove(int seat) const { return battleshipStandInShot(game_, seat); }

std::optional<QJsonObject> BattleshipRoomRules::standInPlacing(int seat) const {
  // Once the seat is ready there is nothing left to send, so the bot does not repeat itself while
  // the other player is still placing.
  if (game_.seas.at(static_cast<std::size_t>(seat)).ready) return std::nullopt;
  return QJsonObject{{"op", "ready"}};
}

}  // namespace tavrune::testing
