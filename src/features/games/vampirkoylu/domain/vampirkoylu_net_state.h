#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "core/game_ui/game_vote_tally.h"
#include "features/games/platform/domain/game_room_state.h"

namespace tavrune {

// One of the seer's inspections.
struct VkNetPeek {
  int n = 0;       // the night it was made
  QString t;       // the inspected player, never empty
  bool v = false;  // a vampire

  // Nothing unless the value is an object with a target name.
  static std::optional<VkNetPeek> tryParse(const QJsonValue& value);
};

// Role codes: "v" vampire, "d" doctor, "g" seer; anything else, the empty
// code included, is a villager.
enum class VkRole { Villager, Vampire, Doctor, Seer };
VkRole vkRoleOf(const QString& code);

// A map of the frame read as name/value pairs, in the frame's order.
using VkNamedTexts = QList<std::pair<QString, QString>>;

// The vampire village room, replaced whole by each state frame; decoding
// never fails. The seats, the living and the votes are the service's; the
// user's own role, mates and inspections come only to the user.
struct VampirkoyluNetState : GameRoomState {
  QStringList alive;
  int nightNo = 0;
  int acted = 0;
  VkNamedTexts votes;  // voter -> voted name, "" an abstention
  QString lastKilled;
  QString lastLynched;
  QString lastLynchedRole;
  QString winner;
  QString role;
  QStringList mates;
  QList<VkNetPeek> peeks;
  VkNamedTexts roles;  // everyone's, once the service reveals them

  // `text` is the frame as sent, for the order of its maps; empty keeps
  // the object's own order.
  static std::optional<VampirkoyluNetState> fromJson(const QJsonObject& json, const QString& text = QString());

  bool amJoined(const QString& me) const { return joinedBy(me); }
  bool canStart(const QString& me) const { return amJoined(me) && joined.size() >= 4; }
  bool seated(const QString& me) const;
  bool isAlive(const QString& name) const;
  bool amAlive(const QString& me) const { return seated(me) && isAlive(me); }
  QStringList deadList() const;
  bool active() const;
  bool villageWon() const { return winner == QLatin1String("village"); }
  bool canNightAct(const QString& me) const;
  bool isNightTarget(const QString& me, const QString& name) const;
  QStringList nightTargets(const QString& me) const;
  bool isMyVoteAllowed(const QString& me) const;
  // Nothing before the user voted; "" once they abstained.
  std::optional<QString> myVote(const QString& me) const;
  // Non-empty votes per voted name, keyed exactly as sent, first vote first;
  // built once per frame, read by every chip.
  GameVoteTally tally() const;
  bool canNext(const QString& me) const;
  // The revealed role of a name (case aside); "" for a villager or none.
  QString roleOf(const QString& name) const;
};

}  // namespace tavrune
