#include "features/games/headball/domain/hb_state.h"

#include "core/game_ui/game_room_people.h"
#include "core/json/json_read.h"

#include <QJsonArray>

#include <cmath>

namespace tavrune {

namespace {

bool absent(const QJsonValue& v) { return !json::present(v); }

// A coordinate: a number, `missing` when absent or null; anything else spoils the frame.
bool readCoordinate(const QJsonValue& v, double missing, double& out) {
  if (absent(v)) {
    out = missing;
    return true;
  }
  if (!v.isDouble() || !std::isfinite(v.toDouble())) return false;
  out = v.toDouble();
  return true;
}

std::optional<HbPlayer> readPlayer(const QJsonObject& item) {
  HbPlayer p;
  p.id = json::textOr(item.value(QLatin1String("id")));
  if (!readCoordinate(item.value(QLatin1String("x")), 0, p.x)) return std::nullopt;
  if (!readCoordinate(item.value(QLatin1String("y")), 0, p.y)) return std::nullopt;
  const QJsonValue dir = item.value(QLatin1String("dir"));
  if (!absent(dir)) {
    if (!dir.isDouble()) return std::nullopt;
    p.dir = json::clampedInt(dir, -1, 1, 1);
  }
  p.kicking = json::isTrue(item.value(QLatin1String("kicking")));
  return p;
}

}  // namespace

int HbState::seatOf(const QString& name) const {
  if (name.isEmpty()) return -1;
  for (int i = 0; i < players.size() && i < 2; ++i) {
    if (sameGameUser(players.at(i).id, name)) return i;
  }
  return -1;
}

int HbState::scoreOf(int seat) const { return seat >= 0 && seat < scores.size() && seat < 2 ? scores.at(seat) : 0; }

QStringList HbState::playerIds() const {
  QStringList ids;
  for (const HbPlayer& p : players) ids.append(p.id);
  return ids;
}

std::optional<HbState> HbState::fromJson(const QJsonObject& frame) {
  HbState s;
  s.phase = json::textOr(frame.value(QLatin1String("phase")), s.phase);
  s.joined = json::texts(frame.value(QLatin1String("joined")));

  const QJsonValue players = frame.value(QLatin1String("players"));
  if (!absent(players)) {
    if (!players.isArray()) return std::nullopt;
    for (const QJsonValue& item : players.toArray()) {
      if (!item.isObject()) continue;
      std::optional<HbPlayer> p = readPlayer(item.toObject());
      if (!p) return std::nullopt;
      s.players.append(*p);
    }
  }

  const QJsonValue scores = frame.value(QLatin1String("scores"));
  if (!absent(scores)) {
    if (!scores.isArray()) return std::nullopt;
    s.scores.clear();
    for (const QJsonValue& item : scores.toArray()) {
      if (item.isNull()) {
        s.scores.append(0);
        continue;
      }
      if (!item.isDouble()) return std::nullopt;
      s.scores.append(json::wholeInt(item));
    }
    while (s.scores.size() < 2) s.scores.append(0);
  }

  s.freeze = json::isTrue(frame.value(QLatin1String("freeze")));
  s.winner = json::textOr(frame.value(QLatin1String("winner")));
  const QJsonValue target = frame.value(QLatin1String("target"));
  if (!absent(target) && !target.isDouble()) return std::nullopt;

  const QJsonValue ball = frame.value(QLatin1String("ball"));
  if (ball.isObject()) {
    const QJsonObject b = ball.toObject();
    if (!readCoordinate(b.value(QLatin1String("x")), 700, s.ballX)) return std::nullopt;
    if (!readCoordinate(b.value(QLatin1String("y")), 240, s.ballY)) return std::nullopt;
  }
  s.chFrom = json::textOr(frame.value(QLatin1String("chFrom")));
  s.chTo = json::textOr(frame.value(QLatin1String("chTo")));
  return s;
}

}  // namespace tavrune
