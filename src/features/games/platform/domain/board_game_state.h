#pragma once

#include "core/game_ui/room_names.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrune {

// The keys of a "state" frame that all six board games share, and the
// questions pages ask about them. Every name is compared without regard to
// case; the user's own name comes from the voice session, not from "you".
struct BoardGameState {
  QString phase = QStringLiteral("lobby");  // "lobby", "play", "end"; battleship adds "place"
  RoomNames joined;  // read only as far as a page shows it
  QStringList players;  // seat 0 first
  QString you;
  QString turn;
  qint64 deadlineMs = 0;  // epoch milliseconds; 0 = no clock
  QString winner;
  QString result;  // "draw", or any other non-empty text once decided
  QString chFrom;
  QString chTo;
  QStringList rematchBy;

  bool seated(const QString& name) const;
  bool outgoingChallenge(const QString& name) const;
  bool incomingChallenge(const QString& name) const;
  bool challengePending() const;
  bool isMyTurn(const QString& name) const;
  // "w" for seat 0, "b" for seat 1, "" for anyone else.
  QString sideOf(const QString& name) const;

  // Whole seconds left on the move clock, rounded up; 0 outside timed play.
  qint64 secondsLeft(qint64 nowMs) const;
  // A game in play with a clock: the page's countdown needs the 500 ms tick.
  bool timedPlay() const;
};

// One "state" frame read by the rules all six games share: a text key takes
// the text form of its value, a list key keeps its elements as texts, null is
// missing, and an integer key accepts only a number (truncated, saturating).
// A present non-number under an integer key spoils the whole frame: the
// caller drops it and keeps its previous snapshot.
class BoardGameFrame {
 public:
  explicit BoardGameFrame(const QJsonObject& frame) : frame_(frame) {}

  // The common keys, and "yourSeat" checked and dropped.
  BoardGameState common();

  QString text(const char* key, const QString& missing = QString()) const;
  QStringList texts(const char* key) const;
  // The list of texts cut or padded with "" to exactly `cells` entries.
  QStringList cells(const char* key, int cells) const;
  // A list of integers: not a list reads as empty; an element that is not a
  // number spoils the frame.
  QList<int> numbers(const char* key);
  // numbers() whose every element lies in [low, high]; one outside spoils
  // the frame (a count the game cannot hold is no state of it).
  QList<int> numbersWithin(const char* key, int low, int high);
  qint64 integer(const char* key, qint64 missing);
  // An integer key in [low, high], `missing` when absent; outside spoils the frame.
  int within(const char* key, int low, int high, int missing);
  // An integer key holding a board index; kept within int.
  int index(const char* key, int missing);
  // True only for the JSON value true.
  bool isTrue(const char* key) const;
  // A key that is read and not kept: it still has to be a number.
  void checkNumber(const char* key);

  bool readable() const { return readable_; }

 private:
  QJsonObject frame_;
  bool readable_ = true;
};

}  // namespace tavrune
