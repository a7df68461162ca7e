/*
 * Drives a two-seat room from "lobby" through an optional "place" phase to "play" and "end". A
 * frame enters through apply(), which settles the lobby, rematch and reset ops itself and hands
 * the others to placing() or move(); these ask the game's hooks for a verdict and then update
 * turn, clock and result. startGame() and endGame() keep phase, seats, deadline and replay
 * positions in step, so other code should go through them. botAction() only proposes a frame and
 * changes nothing until that frame comes back through apply().
 */
#include "support/board_room_rules.h"

#include "core/time/clock.h"

#include <QJsonArray>

namespace tavrune::testing {

namespace {

// User names match without regard to case, so "Ann" and "ann" are one player in the room, on a
// seat and in a challenge.
bool boardSameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The name as `names` spells it, "" when it is not there.
QString boardNameIn(const QStringList& names, const QString& name) {
  const auto it = std::find_if(names.begin(), names.end(), [&](const QString& n) { return boardSameName(n, name); });
  return it == names.end() ? QString() : *it;
}

// A seat is the position in `players`, so the result is 0 or 1 for a player and -1 for a watcher
// or an empty list.
int boardSeatOf(const QStringList& players, const QString& name) {
  for (int i = 0; i < players.size(); ++i) {
    if (boardSameName(players.at(i), name)) return i;
  }
  return -1;
}

}  // namespace

GameRules::Verdict BoardRoomRules::apply(const QString& user, const QJsonObject& frame) {
  const QString op = frame.value(QLatin1String("op")).toString();
  if (op == QLatin1String("join")) {
    // Joining twice is accepted but adds no second entry, which keeps the "joined" list free of
    // duplicates.
    if (boardNameIn(joined_, user).isEmpty()) joined_.append(user);
    return Verdict::ok();
  }
  if (op == QLatin1String("leave")) {
    // A player who leaves keeps the seat and may come back; the clock runs on.
    joined_.removeIf([&](const QString& n) { return boardSameName(n, user); });
    // A challenge falls when either side leaves; otherwise it could still be accepted with the
    // challenger gone, and it would block new ones.
    if (boardSameName(chFrom_, user) || boardSameName(chTo_, user)) clearChallenge();
    return Verdict::ok();
  }
  // The ops below need a user who is in the room. A seated player who left has to join again
  // before moving, while the deadline keeps running.
  if (boardNameIn(joined_, user).isEmpty()) return Verdict::refuse(QStringLiteral("not in the room"));
  if (op == QLatin1String("challenge")) return challenge(user, frame.value(QLatin1String("target")).toString());
  if (op == QLatin1String("accept")) {
    if (phase_ != QLatin1String("lobby") || chTo_.isEmpty() || !boardSameName(chTo_, user)) {
      return Verdict::refuse(QStringLiteral("no challenge to accept"));
    }
    // The list copies both names before startGame() clears the challenge. The challenger gets seat
    // 0.
    startGame({chFrom_, chTo_});
    return Verdict::ok();
  }
  if (op == QLatin1String("decline")) {
    // Either side may end the challenge: the target declines it or the challenger withdraws it.
    if (chFrom_.isEmpty() || (!boardSameName(chFrom_, user) && !boardSameName(chTo_, user))) {
      return Verdict::refuse(QStringLiteral("no challenge of yours"));
    }
    clearChallenge();
    return Verdict::ok();
  }
  if (op == QLatin1String("rematch")) {
    if (phase_ != QLatin1String("end") || seatedName(user).isEmpty() || !boardNameIn(rematchBy_, user).isEmpty()) {
      return Verdict::refuse(QStringLiteral("no rematch to ask for"));
    }
    rematchBy_.append(seatedName(user));
    // The second request starts the game with the seats swapped: players {A, B} become {B, A}, so
    // B now holds seat 0.
    if (rematchBy_.size() == 2) startGame({players_.at(1), players_.at(0)});
    return Verdict::ok();
  }
  if (op == QLatin1String("reset")) {
    if (seatedName(user).isEmpty()) return Verdict::refuse(QStringLiteral("only a player starts over"));
    if (phase_ == QLatin1String("play") || phase_ == QLatin1String("place")) {
      endGame(opponentOf(user), QStringLiteral("resign"));
    } else if (phase_ == QLatin1String("end")) {
      // The phase changes before resetBoard() because a board may look at it: backgammon rolls
      // dice only when the phase is "play".
      phase_ = QStringLiteral("lobby");
      players_.clear();
      turn_ = winner_ = result_ = QString();
      rematchBy_.clear();
      resetBoard();
    } else {
      return Verdict::refuse(QStringLiteral("nothing to start over"));
    }
    return Verdict::ok();
  }
  // While placing, every op not handled above goes to the game's placement, even its move op.
  if (phase_ == QLatin1String("place")) return placing(user, frame);
  if (op == moveOp()) return move(user, frame);
  return Verdict::refuse(QStringLiteral("unknown op"));
}

GameRules::Verdict BoardRoomRules::placing(const QString& user, const QJsonObject& frame) {
  const int seat = boardSeatOf(players_, user);
  if (seat < 0) return Verdict::refuse(QStringLiteral("only a player places"));
  const MoveVerdict placed = placeMove(seat, frame);
  if (!placed.verdict.accepted) return placed.verdict;
  // With nextSeat at its default -1 the room stays in "place" without a clock; 0 or 1 starts play
  // and the first deadline.
  if (placed.nextSeat == 0 || placed.nextSeat == 1) {
    phase_ = QStringLiteral("play");
    turn_ = players_.at(placed.nextSeat);
    deadlineMs_ = Clock::instance().nowMs() + kMoveMs;
  }
  return Verdict::ok();
}

GameRules::Verdict BoardRoomRules::challenge(const QString& user, const QString& target) {
  if (phase_ != QLatin1String("lobby")) return Verdict::refuse(QStringLiteral("a game runs"));
  if (!chFrom_.isEmpty()) return Verdict::refuse(QStringLiteral("a challenge is pending"));
  const QString opponent = boardNameIn(joined_, target);
  if (opponent.isEmpty() || boardSameName(opponent, user)) return Verdict::refuse(QStringLiteral("no such opponent"));
  // Both names are stored as the joined list spells them, not as the frame does, and these
  // spellings become the seat names.
  chFrom_ = boardNameIn(joined_, user);
  chTo_ = opponent;
  return Verdict::ok();
}

GameRules::Verdict BoardRoomRules::move(const QString& user, const QJsonObject& frame) {
  if (phase_ != QLatin1String("play")) return Verdict::refuse(QStringLiteral("no game runs"));
  if (!boardSameName(turn_, user)) return Verdict::refuse(QStringLiteral("not your turn"));
  const int seat = turnSeat();
  const MoveVerdict played = playMove(seat, frame);
  if (!played.verdict.accepted) return played.verdict;
  // The list has an entry only if startGame() recorded an opening board, so a game without replays
  // stays without. Appending before endGame() puts the final position into the finished match.
  if (!replayBoards_.isEmpty()) replayBoards_.append(replayBoard());
  if (played.end.over) {
    endGame(played.end.draw ? QString() : players_.at(seat), played.end.result);
  } else {
    // Seat 1 moving with nextSeat -1 hands the turn to seat 0; with nextSeat 1 it keeps the turn.
    // Each accepted step gets a full new minute.
    turn_ = players_.at(played.nextSeat == 0 || played.nextSeat == 1 ? played.nextSeat : 1 - seat);
    deadlineMs_ = Clock::instance().nowMs() + kMoveMs;
  }
  return Verdict::ok();
}

void BoardRoomRules::startGame(QStringList players) {
  players_ = std::move(players);
  clearChallenge();
  rematchBy_.clear();
  winner_ = result_ = QString();
  if (startsWithPlacing()) {
    phase_ = QStringLiteral("place");
    turn_ = QString();
    deadlineMs_ = 0;
  } else {
    phase_ = QStringLiteral("play");
    turn_ = players_.at(0);
    deadlineMs_ = Clock::instance().nowMs() + kMoveMs;
  }
  // Last: a board may roll for the seat to move.
  resetBoard();
  // Runs after resetBoard() so that the first recorded position is the new opening, not the last
  // board of the previous match.
  replayBoards_.clear();
  if (const QString board = replayBoard(); !board.isEmpty()) replayBoards_.append(board);
}

void BoardRoomRules::endGame(const QString& winner, QString result) {
  phase_ = QStringLiteral("end");
  winner_ = winner;
  result_ = std::move(result);
  deadlineMs_ = 0;
  // The match is built before the positions are cleared. One that nobody has taken yet is
  // overwritten here.
  if (!replayBoards_.isEmpty()) finished_ = FinishedMatch{players_, winner_, replayBoards_};
  replayBoards_.clear();
}

std::optional<GameRules::FinishedMatch> BoardRoomRules::takeFinishedMatch() {
  std::optional<FinishedMatch> out = std::move(finished_);
  // Moving out of an optional leaves it engaged, so without the reset a second call would return a
  // hollow match instead of none.
  finished_.reset();
  return out;
}

// Does not look at the time itself; the caller decides when the deadline is over. The player to
// move loses, and outside "play" the call does nothing.
void BoardRoomRules::deadlinePassed() {
  if (phase_ != QLatin1String("play")) return;
  endGame(opponentOf(turn_), QStringLiteral("timeout"));
}

void BoardRoomRules::clearChallenge() { chFrom_ = chTo_ = QString(); }

QString BoardRoomRules::seatedName(const QString& user) const { return boardNameIn(players_, user); }

QString BoardRoomRules::opponentOf(const QString& player) const {
  const int seat = boardSeatOf(players_, player);
  return seat < 0 ? QString() : players_.value(1 - seat);
}

// turn_ keeps its name after a game ends, so the phase is checked too; boards rely on -1 to show
// no side to move.
int BoardRoomRules::turnSeat() const { return phase_ == QLatin1String("play") ? boardSeatOf(players_, turn_) : -1; }

std::optional<QJsonObject> BoardRoomRules::botAction(const QString& bot) const {
  const auto frame = [](const char* op) { return QJsonObject{{"op", QLatin1String(op)}}; };
  if (phase_ == QLatin1String("lobby")) {
    if (boardSameName(chTo_, bot)) return frame("accept");
    return std::nullopt;
  }
  const int seat = boardSeatOf(players_, bot);
  if (seat < 0) return std::nullopt;
  if (phase_ == QLatin1String("place")) return standInPlacing(seat);
  if (phase_ == QLatin1String("play")) return boardSameName(turn_, bot) ? standInMove(seat) : std::nullopt;
  // The bot only answers a request and asks once, so it never starts a rematch by itself.
  if (phase_ == QLatin1String("end") && !rematchBy_.isEmpty() && boardNameIn(rematchBy_, bot).isEmpty()) {
    return frame("rematch");
  }
  return std::nullopt;
}

QJsonObject BoardRoomRules::view(const QString& viewer) const {
  const int seat = boardSeatOf(players_, viewer);
  QJsonObject v{{"phase", phase_},
                {"joined", QJsonArray::fromStringList(joined_)},
                {"players", QJsonArray::fromStringList(players_)},
                {"you", viewer},
                {"yourSeat", seat},
                {"turn", turn_},
                {"deadlineMs", deadlineMs_},
                {"winner", winner_},
                {"result", result_},
                {"chFrom", chFrom_},
                {"chTo", chTo_},
                {"rematchBy", QJsonArray::fromStringList(rematchBy_)}};
  // Comes last, so a board key with the same name as a room key replaces it.
  addBoard(v, seat);
  return v;
}

}  // namespace tavrune::testing
