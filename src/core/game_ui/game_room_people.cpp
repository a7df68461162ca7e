#include "core/game_ui/game_room_people.h"

#include "core/game_ui/room_names.h"

#include <algorithm>

namespace tavrune {

bool sameGameUser(const QString& a, const QString& b) {
  // Plain ASCII names, nearly all of them, compare without a lower-cased copy.
  const bool plainA = QtPrivate::isAscii(a);
  const bool plainB = QtPrivate::isAscii(b);
  if (plainA && plainB) return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
  // Lower-casing turns a letter past ASCII into ASCII only letter for letter
  // (the Kelvin sign into k), so a plain name is never matched by another length.
  if ((plainA || plainB) && a.size() != b.size()) return false;
  return a.toLower() == b.toLower();
}

GameUserMatch::GameUserMatch(QString name) : name_(std::move(name)), plain_(QtPrivate::isAscii(name_)) {}

GameUserSet::GameUserSet(const QStringList& names) {
  names_.reserve(names.size());
  for (const QString& name : names) names_.insert(name.toLower());
}

bool gameUsersHold(const QStringList& names, const QString& name) {
  return std::any_of(names.begin(), names.end(), [&](const QString& n) { return sameGameUser(n, name); });
}

QStringList spectatorsOf(const QStringList& members, const QStringList& players) {
  // A lobby has no seats yet: everyone watches, and the list is shared, not copied.
  if (players.isEmpty()) return members;
  QStringList out;
  const GameUserSet seated(players);
  for (const QString& m : members) {
    if (!seated.holds(m)) out.append(m);
  }
  return out;
}

ShownNames firstNames(const QStringList& names, int shown) {
  ShownNames out;
  out.names = names.mid(0, shown);
  out.more = static_cast<int>(names.size() - out.names.size());
  return out;
}

QString moreNamesText(int more) { return more > 0 ? QStringLiteral("+") + QString::number(more) : QString(); }

RematchPlan rematchPlanFor(const QStringList& players, const QString& me, const QStringList& rematchBy,
                           const RoomNames& joined) {
  RematchPlan plan;
  if (players.size() != 2 || !gameUsersHold(players, me)) return plan;
  plan.shown = true;
  const QString opponent = sameGameUser(players.at(0), me) ? players.at(1) : players.at(0);
  plan.mine = gameUsersHold(rematchBy, me);
  plan.theirs = gameUsersHold(rematchBy, opponent);
  const bool gone = !joined.isEmpty() && !joined.holds(opponent);
  plan.labelKey = gone         ? QStringLiteral("g_rematch_gone")
                  : plan.mine  ? QStringLiteral("g_rematch_waiting")
                  : plan.theirs ? QStringLiteral("g_rematch_accept")
                               : QStringLiteral("g_rematch");
  plan.enabled = !plan.mine && !gone;
  return plan;
}

ChallengeLobbyPlan challengeLobbyPlanFor(const QStringList& joined, const QString& me, const QString& chFrom,
                                         const QString& chTo) {
  ChallengeLobbyPlan plan;
  if (!chTo.isEmpty() && sameGameUser(chTo, me)) {
    plan.card = ChallengeLobbyPlan::Card::Incoming;
  } else if (!chFrom.isEmpty() && sameGameUser(chFrom, me)) {
    plan.card = ChallengeLobbyPlan::Card::Outgoing;
  }
  for (const QString& name : joined) {
    if (sameGameUser(name, me)) continue;
    if (plan.others.size() < kRoomNamesShown) {
      plan.others.append(name);
    } else {
      ++plan.moreOthers;
    }
  }
  plan.canChallenge = chFrom.isEmpty() && chTo.isEmpty();
  return plan;
}

}  // namespace tavrune
