#include "features/games/platform/domain/board_game_state.h"

#include "core/game_ui/game_room_people.h"
#include "core/json/json_read.h"

#include <algorithm>
#include <limits>

namespace tavrune {

bool BoardGameState::seated(const QString& name) const { return gameUsersHold(players, name); }

bool BoardGameState::outgoingChallenge(const QString& name) const {
  return phase == QLatin1String("lobby") && !chFrom.isEmpty() && sameGameUser(chFrom, name);
}

bool BoardGameState::incomingChallenge(const QString& name) const {
  return phase == QLatin1String("lobby") && !chTo.isEmpty() && sameGameUser(chTo, name);
}

bool BoardGameState::challengePending() const { return !chFrom.isEmpty() || !chTo.isEmpty(); }

bool BoardGameState::isMyTurn(const QString& name) const {
  return phase == QLatin1String("play") && result.isEmpty() && !turn.isEmpty() && sameGameUser(turn, name);
}

QString BoardGameState::sideOf(const QString& name) const {
  if (!players.isEmpty() && sameGameUser(players.at(0), name)) return QStringLiteral("w");
  if (players.size() > 1 && sameGameUser(players.at(1), name)) return QStringLiteral("b");
  return QString();
}

qint64 BoardGameState::secondsLeft(qint64 nowMs) const {
  if (!timedPlay()) return 0;
  const qint64 remaining = deadlineMs - nowMs;
  if (remaining <= 0) return 0;
  return remaining / 1000 + (remaining % 1000 != 0 ? 1 : 0);
}

bool BoardGameState::timedPlay() const { return phase == QLatin1String("play") && deadlineMs > 0; }

BoardGameState BoardGameFrame::common() {
  BoardGameState state;
  state.phase = text("phase", QStringLiteral("lobby"));
  state.joined = RoomNames::fromJson(frame_.value(QLatin1String("joined")));
  state.players = texts("players");
  state.you = text("you");
  state.turn = text("turn");
  state.deadlineMs = integer("deadlineMs", 0);
  state.winner = text("winner");
  state.result = text("result");
  state.chFrom = text("chFrom");
  state.chTo = text("chTo");
  state.rematchBy = texts("rematchBy");
  checkNumber("yourSeat");
  return state;
}

QString BoardGameFrame::text(const char* key, const QString& missing) const {
  return json::textOr(frame_.value(QLatin1String(key)), missing);
}

QStringList BoardGameFrame::texts(const char* key) const {
  return json::texts(frame_.value(QLatin1String(key)));
}

QStringList BoardGameFrame::cells(const char* key, int cells) const {
  QStringList out = texts(key);
  if (out.size() > cells) out.resize(cells);
  while (out.size() < cells) out.append(QString());
  return out;
}

QList<int> BoardGameFrame::numbers(const char* key) {
  QList<int> out;
  const QJsonArray items = json::array(frame_.value(QLatin1String(key)));
  out.reserve(items.size());
  for (const QJsonValue& item : items) {
    if (!item.isDouble()) {
      readable_ = false;
      return {};
    }
    out.append(static_cast<int>(std::clamp<qint64>(json::numberInt(item), std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max())));
  }
  return out;
}

qint64 BoardGameFrame::integer(const char* key, qint64 missing) {
  const QJsonValue v = frame_.value(QLatin1String(key));
  if (!json::present(v)) return missing;
  if (!v.isDouble()) {
    readable_ = false;
    return missing;
  }
  return json::numberInt(v);
}

QList<int> BoardGameFrame::numbersWithin(const char* key, int low, int high) {
  QList<int> out = numbers(key);
  if (std::any_of(out.begin(), out.end(), [&](int n) { return n < low || n > high; })) {
    readable_ = false;
    return {};
  }
  return out;
}

int BoardGameFrame::within(const char* key, int low, int high, int missing) {
  const qint64 n = integer(key, missing);
  if (n < low || n > high) {
    readable_ = false;
    return missing;
  }
  return static_cast<int>(n);
}

int BoardGameFrame::index(const char* key, int missing) {
  const qint64 n = integer(key, missing);
  return static_cast<int>(std::clamp<qint64>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool BoardGameFrame::isTrue(const char* key) const { return json::isTrue(frame_.value(QLatin1String(key))); }

void BoardGameFrame::checkNumber(const char* key) { integer(key, 0); }

}  // namespace tavrune
