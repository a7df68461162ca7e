#pragma once

#include "core/game_ui/room_names.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tavrune {

// The keys of a game room's state that the shared page frame reads, for
// every card, drawing and word game. Each game's snapshot derives from it and
// fills it from its own frame (the player list's key differs: okey "roster").
struct GameRoomState {
  QString phase = QStringLiteral("lobby");
  RoomNames joined;  // read only as far as a page shows it
  QStringList players;
  qint64 deadlineMs = 0;  // epoch ms; 0 or less: no clock
  qint64 startInMs = 0;   // ms left, as of the frame, until the lobby starts

  // A deadline or a start countdown is running: the page's clock moves.
  bool countdownLive() const { return deadlineMs > 0 || startInMs > 0; }
  // Whole seconds to the deadline, rounded up; 0 without one or once past.
  qint64 secondsLeft(qint64 nowMs) const;
  bool joinedBy(const QString& name) const;
};

// The lobby's names sorted without regard to case (lower-cased, then by
// code units; equal ones keep their order): the first `atMost` of them.
QStringList sortedLobbyNames(const RoomNames& joined, qsizetype atMost = -1);

// The first names in the lobby's order, picked as the names come: each is
// compared with the last one kept, so a room of thousands is read once and
// only names with letters beyond ASCII are lower-cased.
class LobbyNamesPick {
 public:
  explicit LobbyNamesPick(qsizetype wanted) : wanted_(wanted) {}
  void offer(const QString& name);
  QStringList names() const;

 private:
  struct Kept {
    QString name;
    QString key;  // the name lower-cased, or the name itself when plain ASCII
  };
  qsizetype wanted_;
  std::vector<Kept> kept_;  // in the lobby's order
};

}  // namespace tavrune
