#include "features/games/pool/domain/pool_state.h"

#include <QJsonArray>
#include <cmath>

#include "core/game_ui/game_room_people.h"
#include "core/json/json_read.h"
#include "features/games/pool/domain/pool_table.h"

namespace tavrune {

namespace {

bool absent(const QJsonValue& v) { return !json::present(v); }

// A number, `missing` when absent or null; anything else spoils the frame.
bool readNumber(const QJsonValue& v, double& out) {
  if (absent(v)) {
    out = 0;
    return true;
  }
  if (!v.isDouble() || !std::isfinite(v.toDouble())) return false;
  out = v.toDouble();
  return true;
}

// A ball number: absent counts as 0; a number cut to an integer.
bool readId(const QJsonValue& v, int& out) {
  double n = 0;
  if (!readNumber(v, n)) return false;
  // Far outside 0..15 is no ball either; keep the cast defined.
  out = std::abs(n) < 1e6 ? static_cast<int>(n) : -1;
  return true;
}

QStringList strs(const QJsonValue& v) {
  QStringList out;
  if (!v.isArray()) return out;
  for (const QJsonValue& item : v.toArray()) out.append(json::text(item));
  return out;
}

}  // namespace

QString PoolState::groupOf(const QString& name) const {
  if (name.isEmpty()) return {};
  for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
    if (sameGameUser(it.key(), name)) return it.value();
  }
  return {};
}

bool PoolState::isPocketed(int id) const {
  for (const PoolBall& b : balls) {
    if (b.id == id && b.pocketed) return true;
  }
  return false;
}

std::optional<PoolState> PoolState::fromJson(const QJsonObject& frame) {
  PoolState s;
  s.phase = json::textOr(frame.value(QLatin1String("phase")), s.phase);
  s.players = strs(frame.value(QLatin1String("players")));
  s.joined = strs(frame.value(QLatin1String("joined")));
  s.turn = json::textOr(frame.value(QLatin1String("turn")));
  s.winner = json::textOr(frame.value(QLatin1String("winner")));
  s.foul = json::textOr(frame.value(QLatin1String("foul")));
  s.chFrom = json::textOr(frame.value(QLatin1String("chFrom")));
  s.chTo = json::textOr(frame.value(QLatin1String("chTo")));
  s.inHand = json::isTrue(frame.value(QLatin1String("inHand")));

  const QJsonValue groups = frame.value(QLatin1String("groups"));
  if (!absent(groups)) {
    if (!groups.isObject()) return std::nullopt;
    const QJsonObject g = groups.toObject();
    for (auto it = g.begin(); it != g.end(); ++it) s.groups.insert(it.key(), json::text(it.value()));
  }
  const QJsonValue deadline = frame.value(QLatin1String("deadlineMs"));
  if (!absent(deadline) && !deadline.isDouble()) return std::nullopt;

  const QJsonValue balls = frame.value(QLatin1String("balls"));
  if (!absent(balls)) {
    if (!balls.isArray()) return std::nullopt;
    for (const QJsonValue& item : balls.toArray()) {
      if (!item.isObject()) continue;
      const QJsonObject o = item.toObject();
      PoolBall b;
      if (!readId(o.value(QLatin1String("id")), b.id)) return std::nullopt;
      if (!readNumber(o.value(QLatin1String("x")), b.x)) return std::nullopt;
      if (!readNumber(o.value(QLatin1String("y")), b.y)) return std::nullopt;
      b.pocketed = json::isTrue(o.value(QLatin1String("pocketed")));
      // A number the table has no colour for is no ball.
      if (!pool::isPoolBallId(b.id)) continue;
      s.balls.append(b);
    }
  }
  return s;
}

void PoolShotFrame::put(int id, QPointF p) {
  if (!at.contains(id)) order.append(id);
  at.insert(id, p);
}

std::optional<QList<PoolShotFrame>> readPoolShotFrames(const QJsonObject& frame) {
  QList<PoolShotFrame> out;
  const QJsonValue frames = frame.value(QLatin1String("frames"));
  if (absent(frames)) return out;
  if (!frames.isArray()) return std::nullopt;
  for (const QJsonValue& item : frames.toArray()) {
    if (!item.isArray()) continue;
    PoolShotFrame f;
    for (const QJsonValue& pos : item.toArray()) {
      if (!pos.isObject()) continue;
      const QJsonObject o = pos.toObject();
      int id = 0;
      double x = 0;
      double y = 0;
      if (!readId(o.value(QLatin1String("id")), id)) return std::nullopt;
      if (!readNumber(o.value(QLatin1String("x")), x)) return std::nullopt;
      if (!readNumber(o.value(QLatin1String("y")), y)) return std::nullopt;
      if (!pool::isPoolBallId(id)) continue;
      f.put(id, QPointF(x, y));
    }
    out.append(f);
  }
  return out;
}

bool poolBallIsMine(const QString& group, int id) {
  if (group.isEmpty() || id == 0 || id == 8) return false;
  if (group == QLatin1String("solid")) return id >= 1 && id <= 7;
  if (group == QLatin1String("stripe")) return id >= 9 && id <= 15;
  return false;
}

}  // namespace tavrune
