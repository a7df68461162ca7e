#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace tavrune {

class RoomNames;

// User names in game rooms are compared without regard to case.
bool sameGameUser(const QString& a, const QString& b);

// sameGameUser against one name, for a pass over a whole room: a plain ASCII
// name is matched only by names of its length, so most of a room is passed
// over on its length alone.
class GameUserMatch {
 public:
  explicit GameUserMatch(QString name);
  bool matches(const QString& other) const {
    if (plain_ && other.size() != name_.size()) return false;
    return sameGameUser(other, name_);
  }

 private:
  QString name_;
  bool plain_ = false;
};

// Lobbies, chips and player lists draw the first names of a room and a
// "+N" for the rest: a room of thousands must not freeze the page.
inline constexpr int kRoomNamesShown = 24;

// The first `shown` names of a list and how many are left out.
struct ShownNames {
  QStringList names;
  int more = 0;
};
ShownNames firstNames(const QStringList& names, int shown = kRoomNamesShown);
// The "+N" line for the names left out; "" when none are.
QString moreNamesText(int more);
bool gameUsersHold(const QStringList& names, const QString& name);

// gameUsersHold for many look-ups in one list: built once, each look-up constant.
class GameUserSet {
 public:
  explicit GameUserSet(const QStringList& names);
  bool holds(const QString& name) const { return names_.contains(name.toLower()); }

 private:
  QSet<QString> names_;
};

// A matchmaking room ("mm:..."), not a voice channel: no new game there.
inline bool isGlobalMatchRoom(const QString& room) { return room.startsWith(QLatin1String("mm:")); }

// The members that hold no seat, in the members' order and spelling.
QStringList spectatorsOf(const QStringList& members, const QStringList& players);

// What the rematch button of an ended two-seat game shows.
struct RematchPlan {
  bool shown = false;
  QString labelKey;
  bool enabled = false;
  bool mine = false;    // the user asked already (hourglass)
  bool theirs = false;  // the opponent asked (blue while it can be answered)
};
// `joined` is read only as far as finding the opponent in it.
RematchPlan rematchPlanFor(const QStringList& players, const QString& me, const QStringList& rematchBy,
                           const RoomNames& joined);

// What the challenge lobby of a two-seat game shows.
struct ChallengeLobbyPlan {
  enum class Card { None, Incoming, Outgoing };
  Card card = Card::None;
  // Everyone in the room but the user, in room order: the first
  // kRoomNamesShown of them, and how many more there are.
  QStringList others;
  int moreOthers = 0;
  // No challenge may be sent while any is pending in the room.
  bool canChallenge = true;
};
ChallengeLobbyPlan challengeLobbyPlanFor(const QStringList& joined, const QString& me, const QString& chFrom,
                                         const QString& chTo);

}  // namespace tavrune
