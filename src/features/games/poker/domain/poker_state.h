#pragma once

#include "features/games/platform/domain/game_room_state.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Hold'em as the service sends it: one whole table per state frame. The
// client only shows it and offers the actions it allows.
namespace tavrune {

// Rank 2..14 (11 jack .. 14 ace), suit 0 spades, 1 hearts, 2 diamonds, 3 clubs;
// taken as sent (the faces decide how an odd value shows).
struct PkCard {
  int r = 0;
  int s = 0;
  bool operator==(const PkCard&) const = default;
};

struct PkSeat {
  QString id;
  qint64 stack = 0;
  qint64 bet = 0;  // put in during the current betting round
  bool folded = false;
  bool allIn = false;
  bool out = false;
  bool turn = false;
  QList<PkCard> cards;
};

struct PkWin {
  QString id;
  qint64 amount = 0;
  QString desc;
  QList<PkCard> cards;
};

// The room's phase, "joined", "deadlineMs" and "startInMs" are the frame's
// common keys; its players are the seats' ids.
struct PkState : GameRoomState {
  QString street;
  QList<PkCard> board;
  qint64 pot = 0;
  qint64 currentBet = 0;
  qint64 minRaise = 0;
  qint64 callAmt = 0;
  qint64 sb = 10;
  qint64 bb = 20;
  QString toAct;
  QList<PkSeat> seats;
  bool reveal = false;
  bool handOver = false;
  QStringList winners;
  QString winDesc;
  QList<PkWin> wins;
  QString splitNote;

  // Strict: an integer field holding anything but a number, or "seats",
  // "joined", "winners" or "wins" holding anything but an array, makes the
  // whole frame unreadable (nothing). Entries that are no object are skipped.
  static std::optional<PkState> fromJson(const QJsonObject& frame);

  // The first seat of `me`, letter case ignored; null when none.
  const PkSeat* mySeat(const QString& me) const;
  // "toAct" is me, letter case ignored, seated or not.
  bool isMyTurn(const QString& me) const;
  // My stack plus my bet; 0 without a seat.
  qint64 maxRaiseTo(const QString& me) const;
  // The lobby has two joined, whoever they are.
  bool canStart() const;
};

// What poker's lobby shows of its room: the first kRoomNamesShown joined
// names by code units (letter case counts), how many more there are, and
// whether the user is among them (letter case does not count).
struct PokerLobbyPlan {
  QStringList names;
  int moreNames = 0;
  bool joined = false;
};
// One pass over the room: only the names shown are kept, so a room of
// thousands is never copied or sorted whole.
PokerLobbyPlan pokerLobbyPlanFor(const RoomNames& joined, const QString& me);

}  // namespace tavrune
