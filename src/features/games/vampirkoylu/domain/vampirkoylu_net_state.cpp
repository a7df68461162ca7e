#include "features/games/vampirkoylu/domain/vampirkoylu_net_state.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <algorithm>

#include "core/game_ui/game_room_people.h"
#include "core/json/json_key_order.h"
#include "core/json/json_read.h"

namespace tavrune {

namespace {

// The entries of a map member in the order the frame wrote them.
VkNamedTexts vkNamedTexts(const QJsonObject& frame, const QString& text, const char* key) {
  const QJsonObject map = json::object(frame.value(QLatin1String(key)));
  VkNamedTexts out;
  if (map.isEmpty()) return out;
  const QStringList order = text.isEmpty() ? QStringList{} : json::keyOrderOf(text, QLatin1String(key));
  for (const QString& k : json::keysInOrder(map, order)) out.append({k, json::itemText(map.value(k))});
  return out;
}

const QString* vkFirstValueOf(const VkNamedTexts& entries, const QString& name) {
  for (const auto& entry : entries) {
    if (sameGameUser(entry.first, name)) return &entry.second;
  }
  return nullptr;
}

}  // namespace

std::optional<VkNetPeek> VkNetPeek::tryParse(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  VkNetPeek peek;
  peek.t = json::text(o.value(QLatin1String("t")));
  if (peek.t.isEmpty()) return std::nullopt;
  peek.n = json::wholeInt(o.value(QLatin1String("n")));
  peek.v = json::isTrue(o.value(QLatin1String("v")));
  return peek;
}

VkRole vkRoleOf(const QString& code) {
  if (code == QLatin1String("v")) return VkRole::Vampire;
  if (code == QLatin1String("d")) return VkRole::Doctor;
  if (code == QLatin1String("g")) return VkRole::Seer;
  return VkRole::Villager;
}

std::optional<VampirkoyluNetState> VampirkoyluNetState::fromJson(const QJsonObject& json, const QString& text) {
  VampirkoyluNetState s;
  const auto value = [&](const char* key) { return json.value(QLatin1String(key)); };
  if (json::present(value("phase"))) s.phase = json::text(value("phase"));
  s.joined = RoomNames::fromItemsJson(value("joined"));
  s.players = json::itemTexts(value("players"));
  s.alive = json::itemTexts(value("alive"));
  s.nightNo = json::wholeInt(value("nightNo"));
  s.acted = json::wholeInt(value("acted"));
  s.votes = vkNamedTexts(json, text, "votes");
  s.lastKilled = json::text(value("lastKilled"));
  s.lastLynched = json::text(value("lastLynched"));
  s.lastLynchedRole = json::text(value("lastLynchedRole"));
  s.winner = json::text(value("winner"));
  s.deadlineMs = json::numberInt(value("deadlineMs"));
  s.startInMs = json::numberInt(value("startInMs"));
  s.role = json::text(value("role"));
  s.mates = json::itemTexts(value("mates"));
  for (const QJsonValue& item : json::array(value("peeks"))) {
    if (std::optional<VkNetPeek> peek = VkNetPeek::tryParse(item)) s.peeks.append(std::move(*peek));
  }
  s.roles = vkNamedTexts(json, text, "roles");
  return s;
}

bool VampirkoyluNetState::seated(const QString& me) const { return gameUsersHold(players, me); }

bool VampirkoyluNetState::isAlive(const QString& name) const { return gameUsersHold(alive, name); }

QStringList VampirkoyluNetState::deadList() const {
  QStringList dead;
  const GameUserSet living(alive);
  for (const QString& p : players) {
    if (!living.holds(p)) dead.append(p);
  }
  return dead;
}

bool VampirkoyluNetState::active() const {
  static const QStringList kActive{QStringLiteral("roles"), QStringLiteral("night"), QStringLiteral("nightResult"),
                                   QStringLiteral("day"), QStringLiteral("dayResult")};
  return kActive.contains(phase);
}

bool VampirkoyluNetState::canNightAct(const QString& me) const {
  return phase == QLatin1String("night") && amAlive(me) && vkRoleOf(role) != VkRole::Villager;
}

bool VampirkoyluNetState::isNightTarget(const QString& me, const QString& name) const {
  if (!canNightAct(me) || !isAlive(name)) return false;
  switch (vkRoleOf(role)) {
    case VkRole::Vampire:
      return !sameGameUser(name, me) && !gameUsersHold(mates, name);
    case VkRole::Seer:
      return !sameGameUser(name, me);
    case VkRole::Doctor:
    case VkRole::Villager:
      return true;
  }
  return true;
}

QStringList VampirkoyluNetState::nightTargets(const QString& me) const {
  QStringList out;
  if (!canNightAct(me)) return out;
  // isNightTarget for every seat, each look-up constant.
  const GameUserSet living(alive);
  const GameUserSet others(mates);
  const VkRole mine = vkRoleOf(role);
  for (const QString& p : players) {
    if (!living.holds(p)) continue;
    if (mine == VkRole::Vampire && (sameGameUser(p, me) || others.holds(p))) continue;
    if (mine == VkRole::Seer && sameGameUser(p, me)) continue;
    out.append(p);
  }
  return out;
}

bool VampirkoyluNetState::isMyVoteAllowed(const QString& me) const {
  return phase == QLatin1String("day") && amAlive(me);
}

std::optional<QString> VampirkoyluNetState::myVote(const QString& me) const {
  if (const QString* vote = vkFirstValueOf(votes, me)) return *vote;
  return std::nullopt;
}

GameVoteTally VampirkoyluNetState::tally() const { return GameVoteTally(votes); }

bool VampirkoyluNetState::canNext(const QString& me) const {
  return (phase == QLatin1String("nightResult") || phase == QLatin1String("dayResult")) && seated(me);
}

QString VampirkoyluNetState::roleOf(const QString& name) const {
  const QString* code = vkFirstValueOf(roles, name);
  return code ? *code : QString();
}

QList<VkSeatRole> VampirkoyluNetState::seatRoles() const {
  // The first role sent for a name wins, as roleOf reads it: filled from the back.
  QHash<QString, QString> roleByName;
  roleByName.reserve(roles.size());
  for (auto it = roles.crbegin(); it != roles.crend(); ++it) roleByName.insert(it->first.toLower(), it->second);
  const GameUserSet living(alive);
  QSet<QString> listed;
  listed.reserve(players.size());
  QList<VkSeatRole> out;
  out.reserve(players.size());
  for (const QString& p : players) {
    const QString key = p.toLower();
    if (listed.contains(key)) continue;
    listed.insert(key);
    out.append({p, roleByName.value(key), living.holds(p)});
  }
  return out;
}

}  // namespace tavrune
