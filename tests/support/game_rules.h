#pragma once

#include "core/game_ui/game_room_people.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tavrune::testing {

// The stand-in players a room seats from its start: "standin1" onwards.
inline QStringList standInNames(int count) {
  QStringList out;
  for (int i = 1; i <= count; ++i) out.append(QStringLiteral("standin%1").arg(i));
  return out;
}

// Where `name` stands in `names`, compared as the rooms compare users; -1
// when it does not.
inline int roomIndexOf(const QStringList& names, const QString& name) {
  for (int i = 0; i < names.size(); ++i) {
    if (sameGameUser(names.at(i), name)) return i;
  }
  return -1;
}

// `name` as `names` spells it, "" when it is not there.
inline QString roomNameIn(const QStringList& names, const QString& name) {
  const int at = roomIndexOf(names, name);
  return at < 0 ? QString() : names.at(at);
}

// The lobby's own frames: "join" lets `user` in, once, and "leave" lets
// them go (a seat, once taken, stays taken). False for any other `op`.
inline bool lobbyFrame(QStringList& joined, const QString& user, const QString& op) {
  if (op == QLatin1String("join")) {
    if (roomIndexOf(joined, user) < 0) joined.append(user);
    return true;
  }
  if (op == QLatin1String("leave")) {
    joined.removeIf([&](const QString& n) { return sameGameUser(n, user); });
    return true;
  }
  return false;
}

// Lets the seated stand-ins act, round after round, until none has a move
// (or `maxRounds` ran, so stand-ins cannot answer each other for ever).
// `move` gives a stand-in's next frame by its seat's spelling, if any; `act`
// applies one and says whether the room took it.
inline void runStandIns(const QStringList& standIns, const QStringList& players, int maxRounds,
                        const std::function<std::optional<QJsonObject>(const QString& seat)>& move,
                        const std::function<bool(const QString& seat, const QJsonObject& frame)>& act) {
  for (int round = 0; round < maxRounds; ++round) {
    bool moved = false;
    for (const QString& standIn : standIns) {
      const int at = roomIndexOf(players, standIn);
      if (at < 0) continue;
      const QString seat = players.at(at);
      const std::optional<QJsonObject> frame = move(seat);
      if (frame && act(seat, *frame)) moved = true;
    }
    if (!moved) return;
  }
}

// What a room's rules get from the stand-in game server.
struct GameRoomEnv {
  QString channel;
  // Seeded by the server, so a test fixes every deal and draw.
  std::shared_ptr<QRandomGenerator> random;
};

// One game's rules on the stand-in game server. The server owns connections,
// rooms, fan-out and time; the rules own the state and decide every action.
class GameRules {
 public:
  struct Verdict {
    bool accepted = true;
    QString reason;  // why a refused action was refused, for the log
    static Verdict ok() { return {}; }
    static Verdict refuse(QString why) { return Verdict{false, std::move(why)}; }
  };

  virtual ~GameRules() = default;

  // Every frame after identify ("join", "leave" and the game's actions). A
  // refused action must leave the state as it was.
  virtual Verdict apply(const QString& user, const QJsonObject& frame) = 0;
  // The state as `viewer` may see it (hidden cards stay hidden); the server
  // adds "t":"state".
  virtual QJsonObject view(const QString& viewer) const = 0;
  // The absolute end of the running clock in epoch ms, 0 when none runs.
  virtual qint64 deadlineMs() const { return 0; }
  // The clock of deadlineMs() ran out.
  virtual void deadlinePassed() {}
  // A game the service simulates steps on its own: every tickMs() of the
  // server's clock it gets tick(), and everyone its state. 0 while nothing moves.
  virtual qint64 tickMs() const { return 0; }
  virtual void tick() {}
  // The user names on the seats, seat 0 first; empty for a game without seats.
  virtual QStringList players() const { return {}; }
  // One-shot frames the last change produced, each for the users it names
  // (or for everyone in the room); taken once, before the states go out.
  struct Effect {
    bool everyone = false;
    QStringList to;
    QJsonObject frame;  // with its own "t"
  };
  virtual QList<Effect> takeEffects() { return {}; }
  // A match that has just ended, as the service keeps it for its replay:
  // the board text of every position from the start, the players (seat 0
  // first) and the winner ("" for a draw). Taken once; games that keep no
  // replays never have one.
  struct FinishedMatch {
    QStringList players;
    QString winner;
    QStringList boards;
  };
  virtual std::optional<FinishedMatch> takeFinishedMatch() { return std::nullopt; }
  // What the stand-in player `bot` does now, if anything.
  virtual std::optional<QJsonObject> botAction(const QString& bot) const {
    Q_UNUSED(bot)
    return std::nullopt;
  }
};

}  // namespace tavrune::testing
