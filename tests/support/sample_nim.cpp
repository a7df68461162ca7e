/*
 * Holds both ends of the take-away game. On the server side one NimState is changed by apply, take
 * and deadlinePassed, and view writes it out as JSON; on the client side the controller sends ops
 * and readState rebuilds a NimState from such a frame, so the keys of the two must agree. A
 * challenge and its acceptance lead from lobby to play, and the last take, a player leaving or a
 * time-out leads to end. From there two rematch requests start anew, or reset returns to the
 * lobby.
 */
#include "support/sample_nim.h"

#include "core/json/json_read.h"
#include "core/time/clock.h"

#include <QJsonArray>

namespace tavrune::testing {

namespace {

bool sameNimUser(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool nimListHas(const QStringList& names, const QString& name) {
  return std::any_of(names.begin(), names.end(), [&](const QString& n) { return sameNimUser(n, name); });
}

// Expects a seated user: anyone who is not the first player is taken for the second. With fewer
// than two players value() gives an empty name instead of failing.
QString nimOpponent(const QStringList& players, const QString& user) {
  return sameNimUser(players.value(0), user) ? players.value(1) : players.value(0);
}

// Integer keys must hold numbers: anything else makes the frame unreadable.
bool nimInt(const QJsonObject& frame, QLatin1String key, qint64& out) {
  const QJsonValue v = frame.value(key);
  // A value that is not present passes and leaves `out` at the caller's default.
  if (!json::present(v)) return true;
  if (!v.isDouble()) return false;
  // Fractions are cut off, so 2.9 reads as 2.
  out = static_cast<qint64>(v.toDouble());
  return true;
}

}  // namespace

SampleNimRules::SampleNimRules(GameRoomEnv env) : env_(std::move(env)) {}

GameRules::Verdict SampleNimRules::apply(const QString& user, const QJsonObject& frame) {
  const QString op = frame.value(QLatin1String("op")).toString();
  NimState& s = state_;
  if (op == QLatin1String("join")) {
    // Joining twice, even in other letter case, is accepted but adds no second entry.
    if (!nimListHas(s.joined, user)) s.joined.append(user);
    return Verdict::ok();
  }
  if (op == QLatin1String("leave")) {
    s.joined.removeIf([&](const QString& n) { return sameNimUser(n, user); });
    // A challenge falls when either side leaves. Left standing, it would block every new one,
    // since only one may be pending.
    if (sameNimUser(s.chFrom, user) || sameNimUser(s.chTo, user)) s.chFrom = s.chTo = QString();
    // Leaving in mid-game gives the opponent the win. After the end it changes neither winner nor
    // result.
    if (s.phase == QLatin1String("play") && nimListHas(s.players, user)) {
      s.phase = QStringLiteral("end");
      s.winner = nimOpponent(s.players, user);
      s.result = QStringLiteral("left");
      s.deadlineMs = 0;
    }
    return Verdict::ok();
  }
  // Comes after join and leave, because a newcomer is not in joined_ yet.
  if (!nimListHas(s.joined, user)) return Verdict::refuse(QStringLiteral("not in the room"));
  if (op == QLatin1String("challenge")) {
    const QString target = frame.value(QLatin1String("target")).toString();
    if (s.phase != QLatin1String("lobby")) return Verdict::refuse(QStringLiteral("a game runs"));
    if (!s.chFrom.isEmpty()) return Verdict::refuse(QStringLiteral("a challenge is pending"));
    if (sameNimUser(target, user) || !nimListHas(s.joined, target)) return Verdict::refuse(QStringLiteral("no such opponent"));
    s.chFrom = user;
    // As the room spells the name.
    s.chTo = *std::find_if(s.joined.begin(), s.joined.end(), [&](const QString& n) { return sameNimUser(n, target); });
    return Verdict::ok();
  }
  if (op == QLatin1String("accept")) {
    if (s.phase != QLatin1String("lobby") || s.chTo.isEmpty() || !sameNimUser(s.chTo, user)) {
      return Verdict::refuse(QStringLiteral("no challenge to accept"));
    }
    // The list copies both names before startGame clears the challenge. The challenger takes the
    // first seat, though the first turn is drawn.
    startGame({s.chFrom, s.chTo});
    return Verdict::ok();
  }
  if (op == QLatin1String("decline")) {
    // Either side may end the challenge: the one asked declines it, the challenger withdraws it.
    if (!sameNimUser(s.chFrom, user) && !sameNimUser(s.chTo, user)) return Verdict::refuse(QStringLiteral("not involved"));
    s.chFrom = s.chTo = QString();
    return Verdict::ok();
  }
  if (op == QLatin1String("take")) return take(user, frame.value(QLatin1String("n")));
  if (op == QLatin1String("rematch")) {
    // Each player counts once, so one player asking twice cannot start the game alone.
    if (s.phase != QLatin1String("end") || !nimListHas(s.players, user) || nimListHas(s.rematchBy, user)) {
      return Verdict::refuse(QStringLiteral("no rematch to ask for"));
    }
    s.rematchBy.append(user);
    // players is passed by value, so startGame works on a copy and not on the list it is about to
    // replace.
    if (s.rematchBy.size() == 2) startGame(s.players);
    return Verdict::ok();
  }
  if (op == QLatin1String("reset")) {
    // Saved first, as the next line wipes the whole state. Everyone stays in the room, while a
    // running game or pending challenge is dropped.
    const QStringList joined = s.joined;
    s = NimState{};
    s.joined = joined;
    return Verdict::ok();
  }
  return Verdict::refuse(QStringLiteral("unknown op"));
}

// Needs exactly two names, as the turn is drawn from seats 0 and 1. It serves both the first game
// and a rematch, hence the clearing of the old result and requests.
void SampleNimRules::startGame(QStringList players) {
  NimState& s = state_;
  s.phase = QStringLiteral("play");
  s.players = std::move(players);
  s.chFrom = s.chTo = QString();
  s.rematchBy.clear();
  s.winner = s.result = QString();
  // bounded(6) gives 0 to 5, so the pile starts at 10 to 15.
  s.pile = 10 + static_cast<int>(env_.random->bounded(6));
  s.turn = s.players.at(static_cast<int>(env_.random->bounded(2)));
  s.deadlineMs = Clock::instance().nowMs() + kMoveMs;
}

GameRules::Verdict SampleNimRules::take(const QString& user, const QJsonValue& n) {
  NimState& s = state_;
  if (s.phase != QLatin1String("play")) return Verdict::refuse(QStringLiteral("no game runs"));
  if (!sameNimUser(s.turn, user)) return Verdict::refuse(QStringLiteral("not your turn"));
  const std::optional<qint64> count = json::strictInt(n);
  // The last test matters near the end: with 2 left, taking 3 is refused. The pile therefore
  // cannot drop below zero, and the check for exactly zero catches every win.
  if (!count || *count < 1 || *count > 3 || *count > s.pile) return Verdict::refuse(QStringLiteral("take 1 to 3"));
  s.pile -= static_cast<int>(*count);
  if (s.pile == 0) {
    s.phase = QStringLiteral("end");
    s.winner = user;
    s.result = QStringLiteral("won");
    s.deadlineMs = 0;
  } else {
    s.turn = nimOpponent(s.players, user);
    // Every turn gets the full kMoveMs, however fast the last move was.
    s.deadlineMs = Clock::instance().nowMs() + kMoveMs;
  }
  return Verdict::ok();
}

// The player whose turn it is loses on time. The phase test keeps a late call from overwriting the
// result of a finished game.
void SampleNimRules::deadlinePassed() {
  NimState& s = state_;
  if (s.phase != QLatin1String("play")) return;
  s.phase = QStringLiteral("end");
  s.winner = nimOpponent(s.players, s.turn);
  s.result = QStringLiteral("timeout");
  s.deadlineMs = 0;
}

// Acts only when the game waits for the bot: a challenge to it or its own turn. It does not ask
// for a rematch.
std::optional<QJsonObject> SampleNimRules::botAction(const QString& bot) const {
  const NimState& s = state_;
  if (s.phase == QLatin1String("lobby") && sameNimUser(s.chTo, bot)) return QJsonObject{{"op", "accept"}};
  if (s.phase == QLatin1String("play") && sameNimUser(s.turn, bot)) {
    // Leaves a multiple of four whenever it can: from 14 it takes 2, and whatever the opponent
    // then takes from 12, the bot can fill up to four. On a multiple of four no winning move
    // exists, so it takes 1. The result lies between 1 and 3 and within the pile, as take demands.
    const int n = s.pile % 4 == 0 ? 1 : s.pile % 4;
    return QJsonObject{{"op", "take"}, {"n", n}};
  }
  return std::nullopt;
}

// Nothing is hidden in this game; viewers get the same state apart from "you" and "yourSeat",
// which is -1 for someone without a seat.
QJsonObject SampleNimRules::view(const QString& viewer) const {
  const NimState& s = state_;
  return QJsonObject{{"phase", s.phase},
                     {"joined", QJsonArray::fromStringList(s.joined)},
                     {"players", QJsonArray::fromStringList(s.players)},
                     {"you", viewer},
                     {"yourSeat", s.players.indexOf(viewer)},
                     {"turn", s.turn},
                     {"deadlineMs", s.deadlineMs},
                     {"winner", s.winner},
                     {"result", s.result},
                     {"chFrom", s.chFrom},
                     {"chTo", s.chTo},
                     {"rematchBy", QJsonArray::fromStringList(s.rematchBy)},
                     {"pile", s.pile}};
}

SampleNimController::SampleNimController(const QString& channel, GameSocket::TokenSource tokens, QObject* parent)
    : SnapshotGameController(QString::fromLatin1(kSampleGameKey), channel, std::move(tokens), parent) {}

void SampleNimController::challenge(const QString& target) { send(QJsonObject{{"op", "challenge"}, {"target", target}}); }
void SampleNimController::accept() { send(QJsonObject{{"op", "accept"}}); }
void SampleNimController::decline() { send(QJsonObject{{"op", "decline"}}); }
void SampleNimController::rematch() { send(QJsonObject{{"op", "rematch"}}); }
void SampleNimController::restart() { send(QJsonObject{{"op", "reset"}}); }
// The number is not checked here; the rules refuse a bad one.
void SampleNimController::take(int n) { send(QJsonObject{{"op", "take"}, {"n", n}}); }

std::optional<NimState> SampleNimController::readState(const QJsonObject& frame) const {
  NimState s;
  const QJsonValue phase = frame.value(QLatin1String("phase"));
  // Without a phase the state keeps its default, "lobby".
  if (json::present(phase)) s.phase = json::text(phase);
  s.joined = json::texts(frame.value(QLatin1String("joined")));
  s.players = json::texts(frame.value(QLatin1String("players")));
  s.you = json::text(frame.value(QLatin1String("you")));
  s.turn = json::text(frame.value(QLatin1String("turn")));
  s.winner = json::text(frame.value(QLatin1String("winner")));
  s.result = json::text(frame.value(QLatin1String("result")));
  s.chFrom = json::text(frame.value(QLatin1String("chFrom")));
  s.chTo = json::text(frame.value(QLatin1String("chTo")));
  s.rematchBy = json::texts(frame.value(QLatin1String("rematchBy")));
  qint64 pile = 0;
  qint64 seat = -1;
  // A single unreadable number rejects the whole frame, so no half-read state comes out.
  // "yourSeat" is checked the same way but not kept in NimState.
  if (!nimInt(frame, QLatin1String("deadlineMs"), s.deadlineMs) || !nimInt(frame, QLatin1String("pile"), pile) ||
      !nimInt(frame, QLatin1String("yourSeat"), seat)) {
    return std::nullopt;
  }
  s.pile = static_cast<int>(pile);
  return s;
}

}  // namespace tavrune::testing
