#pragma once

#include "support/game_rules.h"

#include <QStringList>

namespace tavrune::testing {

// The room of a two-seat board game on the stand-in game server: the lobby
// (challenge, accept, decline), the seats, a clock per move whose end loses
// the game, rematches on swapped seats once both players ask, "reset" by a
// player (resigns a running game, clears an ended one), and "leave", which
// keeps a player's seat. Each game adds its board and its move, and may
// have its seats prepare in a "place" phase before play. A stand-in player
// (the server's bot) accepts a challenge to it, makes a legal move whenever
// it is to move, gets ready when placing, and agrees to a rematch the other
// player asked for; its frames go through apply() like anyone's.
class BoardRoomRules : public GameRules {
 public:
  static constexpr qint64 kMoveMs = 60'000;

  Verdict apply(const QString& user, const QJsonObject& frame) final;
  QJsonObject view(const QString& viewer) const final;
  qint64 deadlineMs() const final { return deadlineMs_; }
  void deadlinePassed() final;
  QStringList players() const final { return players_; }
  std::optional<QJsonObject> botAction(const QString& bot) const final;
  std::optional<FinishedMatch> takeFinishedMatch() final;

  const QString& phase() const { return phase_; }
  const QString& turn() const { return turn_; }
  const QString& winner() const { return winner_; }
  const QString& result() const { return result_; }

 protected:
  // How a move left the game: still running, won by the player who moved,
  // or drawn; `result` is the room's "result" text.
  struct MoveEnd {
    bool over = false;
    bool draw = false;
    QString result;
    static MoveEnd running() { return {}; }
    static MoveEnd won(QString result) { return MoveEnd{true, false, std::move(result)}; }
    static MoveEnd drawn() { return MoveEnd{true, true, QStringLiteral("draw")}; }
  };
  struct MoveVerdict {
    Verdict verdict;
    MoveEnd end;
    // Who moves next in a running game: -1 the other seat (the usual
    // alternation); a game that keeps the turn (dice left, a capture chain)
    // or skips a seat names it.
    int nextSeat = -1;
  };

  // The op of the game's move ("move", "drop").
  virtual QString moveOp() const = 0;
  // A fresh board, seat 0 to move.
  virtual void resetBoard() = 0;
  // The move of the player on `seat`, who is to move. A refused move must
  // leave the board as it was.
  virtual MoveVerdict playMove(int seat, const QJsonObject& frame) = 0;
  // The board's keys, and the viewer's own ("yourSide", "yourMark"); `seat`
  // is the viewer's seat, -1 for a watcher.
  virtual void addBoard(QJsonObject& view, int seat) const = 0;
  // The seat to move, -1 outside play.
  int turnSeat() const;
  // The move frame a stand-in on `seat`, which is to move, sends: one the
  // game's referee takes. None when it has no move.
  virtual std::optional<QJsonObject> standInMove(int seat) const = 0;
  // What a stand-in on `seat` does while the room is in "place".
  virtual std::optional<QJsonObject> standInPlacing(int seat) const {
    Q_UNUSED(seat)
    return std::nullopt;
  }
  // The board as one text for a replay (the formats the replays page
  // reads); "" for a game whose matches keep no replay.
  virtual QString replayBoard() const { return {}; }
  // A game whose seats first prepare ("place") before play starts.
  virtual bool startsWithPlacing() const { return false; }
  // An action of the seat on `seat` while the room is in "place"; a refused
  // one leaves the board as it was. `nextSeat` 0 or 1 starts play with that
  // seat to move.
  virtual MoveVerdict placeMove(int seat, const QJsonObject& frame) {
    Q_UNUSED(seat)
    Q_UNUSED(frame)
    return {Verdict::refuse(QStringLiteral("nothing to place")), {}};
  }

 private:
  Verdict challenge(const QString& user, const QString& target);
  Verdict move(const QString& user, const QJsonObject& frame);
  Verdict placing(const QString& user, const QJsonObject& frame);
  void startGame(QStringList players);
  void endGame(const QString& winner, QString result);
  void clearChallenge();
  QString seatedName(const QString& user) const;
  QString opponentOf(const QString& player) const;

  QString phase_ = QStringLiteral("lobby");
  QStringList joined_;
  QStringList players_;
  QString turn_;
  qint64 deadlineMs_ = 0;
  QString winner_;
  QString result_;
  QString chFrom_;
  QString chTo_;
  QStringList rematchBy_;
  QStringList replayBoards_;  // the running match's positions
  std::optional<FinishedMatch> finished_;
};

}  // namespace tavrune::testing
