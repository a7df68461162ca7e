/*
 * Plays the game as a state machine over phase_: lobby, roles, then night, nightResult, day and
 * dayResult in a loop, until leaveResult() finds a winner and sets end. Player frames enter
 * through apply() and timeouts through deadlinePassed(); an accepted move or a timeout is followed
 * by letStandInsAct(), whose moves pass through the same act() as a person's. The last awaited
 * input and the deadline both close a phase through the same endNight(), endDay() or
 * leaveResult(). players_ keeps the seat order all game while alive_ shrinks, and roles, picks and
 * votes are keyed by seated names.
 */
#include "support/vampirkoylu_room.h"

#include <QJsonArray>
#include <algorithm>

#include "core/json/json_read.h"
#include "core/time/clock.h"

namespace tavrune::testing {

namespace {

constexpr int kVkMaxStandInActs = 64;

}  // namespace

VampirkoyluRoomRules::VampirkoyluRoomRules(GameRoomEnv env, int standIns, QHash<QString, QString> deal)
    : StandInRoomRules(std::move(env), standIns) {
  // Keys are lower-cased here and deal() lower-cases the seat names it looks up, which is what
  // makes the match ignore case.
  for (auto it = deal.begin(); it != deal.end(); ++it) fixedDeal_.insert(it.key().toLower(), it.value());
}

GameRules::Verdict VampirkoyluRoomRules::apply(const QString& user, const QJsonObject& frame) {
  const QString op = frame.value(QLatin1String("op")).toString();
  if (lobbyFrame(joined_, user, op)) return Verdict::ok();
  // Being in either list is enough, so a seated player who is no longer in joined_ can still act.
  if (roomNameIn(joined_, user).isEmpty() && seatedName(user).isEmpty()) {
    return Verdict::refuse(QStringLiteral("not in the room"));
  }
  // Accepted in any phase, also from someone not seated. joined_ is kept, so the same people can
  // start again.
  if (op == QLatin1String("reset")) {
    phase_ = QStringLiteral("lobby");
    players_.clear();
    alive_.clear();
    roles_.clear();
    votes_.clear();
    peeks_.clear();
    nightPicks_.clear();
    nexts_.clear();
    nightNo_ = 0;
    lastKilled_.clear();
    lastLynched_.clear();
    winner_.clear();
    deadlineMs_ = 0;
    return Verdict::ok();
  }
  if (op == QLatin1String("start")) {
    if (phase_ != QLatin1String("lobby")) return Verdict::refuse(QStringLiteral("a game runs"));
    if (roomNameIn(joined_, user).isEmpty() || joined_.size() < kMinPlayers) {
      return Verdict::refuse(QStringLiteral("four players are needed"));
    }
    // With fourteen joined, the first twelve are seated and the other two only watch. alive_
    // starts as the same list, with the same spelling and order.
    players_ = joined_.mid(0, kMaxPlayers);
    alive_ = players_;
    deal();
    enter(QStringLiteral("roles"), kRolesMs);
    return Verdict::ok();
  }
  if (phase_ == QLatin1String("lobby") || phase_ == QLatin1String("end")) {
    return Verdict::refuse(QStringLiteral("no game runs"));
  }
  const QString seat = seatedName(user);
  if (seat.isEmpty()) return Verdict::refuse(QStringLiteral("not seated"));
  const Verdict verdict = act(seat, op, frame);
  if (verdict.accepted) letStandInsAct();
  return verdict;
}

GameRules::Verdict VampirkoyluRoomRules::act(const QString& player, const QString& op, const QJsonObject& frame) {
  if (op == QLatin1String("night")) {
    const QJsonValue t = frame.value(QLatin1String("t"));
    if (!t.isString()) return Verdict::refuse(QStringLiteral("no target"));
    return nightAct(player, t.toString());
  }
  if (op == QLatin1String("vote")) return vote(player, frame);
  if (op == QLatin1String("next")) {
    if (phase_ != QLatin1String("nightResult") && phase_ != QLatin1String("dayResult")) {
      return Verdict::refuse(QStringLiteral("no result to leave"));
    }
    // A dead player's press is taken too, but the test below waits for the living alone. nexts_ is
    // a set, so pressing twice counts once.
    nexts_.insert(player);
    const bool allPressed =
        std::all_of(alive_.begin(), alive_.end(), [&](const QString& p) { return nexts_.contains(p); });
    if (allPressed) leaveResult();
    return Verdict::ok();
  }
  return Verdict::refuse(QStringLiteral("unknown op"));
}

GameRules::Verdict VampirkoyluRoomRules::nightAct(const QString& player, const QString& target) {
  if (phase_ != QLatin1String("night")) return Verdict::refuse(QStringLiteral("not night"));
  if (!nightActor(player)) return Verdict::refuse(QStringLiteral("no night action"));
  // Replaces the sent spelling with the one in alive_, so that the later lookups in roles_ and
  // bites match.
  const QString named = roomNameIn(alive_, target);
  if (named.isEmpty() || !nightTargetFor(player, named)) return Verdict::refuse(QStringLiteral("not a target"));
  nightPicks_.insert(player, named);
  // Villagers and the dead are passed over. Once the doctor is dead, for example, the night waits
  // for the living vampires and the seer alone.
  const bool allPicked = std::all_of(alive_.begin(), alive_.end(),
                                     [&](const QString& p) { return !nightActor(p) || nightPicks_.contains(p); });
  if (allPicked) endNight();
  return Verdict::ok();
}

GameRules::Verdict VampirkoyluRoomRules::vote(const QString& player, const QJsonObject& frame) {
  if (phase_ != QLatin1String("day")) return Verdict::refuse(QStringLiteral("not day"));
  if (!isAlive(player)) return Verdict::refuse(QStringLiteral("the dead do not vote"));
  const QJsonValue t = frame.value(QLatin1String("t"));
  // A missing or non-string "t" is refused, whereas an empty string is a deliberate abstention and
  // is stored as an empty name.
  if (!t.isString()) return Verdict::refuse(QStringLiteral("no vote"));
  QString named;
  if (!t.toString().isEmpty()) {
    named = roomNameIn(alive_, t.toString());
    if (named.isEmpty()) return Verdict::refuse(QStringLiteral("not a living player"));
  }
  // A changed vote overwrites the old entry, so votes_ holds one entry per voter and its size can
  // be compared with alive_ below. Abstentions count towards that size.
  auto it = std::find_if(votes_.begin(), votes_.end(), [&](const auto& v) { return v.first == player; });
  if (it == votes_.end()) {
    votes_.append({player, named});
  } else {
    it->second = named;
  }
  if (votes_.size() == alive_.size()) endDay();
  return Verdict::ok();
}

// Gives each seat a role code: "v", "d" and "g" are the night actors, and "k" is the rest. A fixed
// deal skips the shuffle and the role counts altogether.
void VampirkoyluRoomRules::deal() {
  roles_.clear();
  if (!fixedDeal_.isEmpty()) {
    for (const QString& p : players_) roles_.insert(p, fixedDeal_.value(p.toLower(), QStringLiteral("k")));
    return;
  }
  // Shuffles a copy, because players_ must keep the seat order that endNight() uses to settle
  // ties.
  QStringList order = players_;
  for (int i = static_cast<int>(order.size()) - 1; i > 0; --i) {
    order.swapItemsAt(i, static_cast<int>(env_.random->bounded(i + 1)));
  }
  // Integer division: 4 to 7 players give one vampire, 8 to 11 two, and 12 three. With eight,
  // shuffled places 0 and 1 are "v", 2 is "d", 3 is "g" and 4 to 7 are "k". Four players still
  // leave one "k".
  const int vampires = std::max(1, static_cast<int>(order.size()) / 4);
  for (int i = 0; i < order.size(); ++i) {
    QString code = QStringLiteral("k");
    if (i < vampires) {
      code = QStringLiteral("v");
    } else if (i == vampires) {
      code = QStringLiteral("d");
    } else if (i == vampires + 1) {
      code = QStringLiteral("g");
    }
    roles_.insert(order.at(i), code);
  }
}

// Starts a timed phase. Clearing nexts_ here keeps presses from one result from counting in the
// next. The untimed phases, lobby and end, are set directly with a deadline of 0.
void VampirkoyluRoomRules::enter(const QString& phase, qint64 durationMs) {
  phase_ = phase;
  nexts_.clear();
  deadlineMs_ = Clock::instance().nowMs() + durationMs;
}

void VampirkoyluRoomRules::startNight() {
  // Raised before the night begins, so the first night is 1; standInMove() relies on that when it
  // subtracts one.
  ++nightNo_;
  nightPicks_.clear();
  votes_.clear();
  enter(QStringLiteral("night"), kNightMs);
}

// Works with whatever picks exist, since the deadline can end the night before everyone has
// chosen.
void VampirkoyluRoomRules::endNight() {
  QHash<QString, int> bites;
  QString doctorSaves;
  for (auto it = nightPicks_.begin(); it != nightPicks_.end(); ++it) {
    const QString& code = roles_.value(it.key());
    if (code == QLatin1String("v")) bites[it.value()] += 1;
    if (code == QLatin1String("d")) doctorSaves = it.value();
    if (code == QLatin1String("g")) {
      peeks_.append({nightNo_, it.value(), roles_.value(it.value()) == QLatin1String("v")});
    }
  }
  QString victim;
  int most = 0;
  // Goes through the seats rather than the hash, whose order is arbitrary. The strict comparison
  // keeps the earliest seat: one bite each on seats 2 and 5 makes seat 2 the victim.
  for (const QString& p : players_) {
    if (bites.value(p) > most) {
      most = bites.value(p);
      victim = p;
    }
  }
  // Without a bite victim is empty, and so is lastKilled_ whether or not the doctor picked
  // someone.
  lastKilled_ = victim == doctorSaves ? QString() : victim;
  if (!lastKilled_.isEmpty()) alive_.removeAll(lastKilled_);
  nightPicks_.clear();
  enter(QStringLiteral("nightResult"), kResultMs);
}

void VampirkoyluRoomRules::endDay() {
  QHash<QString, int> counts;
  for (const auto& v : votes_) {
    if (!v.second.isEmpty()) counts[v.second] += 1;
  }
  QString top;
  int most = 0;
  bool tie = false;
  for (const QString& p : players_) {
    const int n = counts.value(p);
    if (n > most) {
      most = n;
      top = p;
      tie = false;
    } else if (n == most && n > 0) {
      tie = true;
    }
  }
  // When everyone abstained, top was never set, so nobody is removed.
  lastLynched_ = tie ? QString() : top;
  if (!lastLynched_.isEmpty()) alive_.removeAll(lastLynched_);
  enter(QStringLiteral("dayResult"), kResultMs);
}

void VampirkoyluRoomRules::leaveResult() {
  // The winner is looked for here rather than at the death itself, so the last result is still
  // shown before the game ends. phase_ still names the result being left, which decides between
  // day and night below.
  winner_ = winnerNow();
  if (!winner_.isEmpty()) {
    phase_ = QStringLiteral("end");
    deadlineMs_ = 0;
    return;
  }
  if (phase_ == QLatin1String("nightResult")) {
    votes_.clear();
    enter(QStringLiteral("day"), kDayMs);
  } else {
    startNight();
  }
}

void VampirkoyluRoomRules::deadlinePassed() {
  if (deadlineMs_ <= 0) return;
  // Cleared before the phase is handled, since the handlers set the next deadline through enter();
  // clearing it afterwards would wipe the new one.
  deadlineMs_ = 0;
  if (phase_ == QLatin1String("roles")) {
    startNight();
  } else if (phase_ == QLatin1String("night")) {
    endNight();
  } else if (phase_ == QLatin1String("day")) {
    endDay();
  } else if (phase_ == QLatin1String("nightResult") || phase_ == QLatin1String("dayResult")) {
    leaveResult();
  }
  letStandInsAct();
}

bool VampirkoyluRoomRules::nightActor(const QString& player) const {
  const QString code = roles_.value(player);
  return isAlive(player) && (code == QLatin1String("v") || code == QLatin1String("d") || code == QLatin1String("g"));
}

// Vampires may not name any vampire, themselves included, and the seer may not name itself; the
// doctor may name anyone. Whether the target lives is not tested here: both callers pass names
// taken from alive_.
bool VampirkoyluRoomRules::nightTargetFor(const QString& player, const QString& target) const {
  const QString code = roles_.value(player);
  if (code == QLatin1String("v")) return roles_.value(target) != QLatin1String("v");
  if (code == QLatin1String("g")) return target != player;
  return true;
}

QString VampirkoyluRoomRules::winnerNow() const {
  int vampires = 0;
  for (const QString& p : alive_) {
    if (roles_.value(p) == QLatin1String("v")) ++vampires;
  }
  // Tested first, because with nobody left alive the comparison below would be 0 >= 0 and give the
  // vampires the win.
  if (vampires == 0) return QStringLiteral("village");
  // Two vampires among five living is 2 >= 3, so play goes on; among four it is 2 >= 2 and they
  // win.
  if (vampires >= alive_.size() - vampires) return QStringLiteral("vampires");
  return QString();
}

bool VampirkoyluRoomRules::isAlive(const QString& player) const { return !roomNameIn(alive_, player).isEmpty(); }

QStringList VampirkoyluRoomRules::vampires() const {
  QStringList out;
  for (const QString& p : players_) {
    if (roles_.value(p) == QLatin1String("v")) out.append(p);
  }
  return out;
}

QString VampirkoyluRoomRules::roleOf(const QString& player) const { return roles_.value(seatedName(player)); }

std::optional<QJsonObject> VampirkoyluRoomRules::standInMove(const QString& standIn) const {
  const QString code = roles_.value(standIn);
  if (phase_ == QLatin1String("night") && nightActor(standIn) && !nightPicks_.contains(standIn)) {
    QString target;
    // Kept in alive_ order. With three candidates, a vampire takes index 0 on night 1, index 2 on
    // night 3 and index 0 again on night 4.
    QStringList candidates;
    for (const QString& p : alive_) {
      if (p == standIn || !nightTargetFor(standIn, p)) continue;
      if (code == QLatin1String("g") &&
          std::any_of(peeks_.begin(), peeks_.end(), [&](const Peek& k) { return k.target == p; })) {
        continue;
      }
      candidates.append(p);
    }
    if (code == QLatin1String("d")) {
      target = standIn;
    } else if (!candidates.isEmpty()) {
      // A vampire moves along the seats night by night, so a doctor who
      // guards one player cannot stall the game.
      target = code == QLatin1String("v") ? candidates.at((nightNo_ - 1) % candidates.size()) : candidates.first();
    }
    // A seer who has inspected every other living player gets here without a target and makes no
    // move.
    if (target.isEmpty()) return std::nullopt;
    return QJsonObject{{"op", "night"}, {"t", target}};
  }
  if (phase_ == QLatin1String("day") && isAlive(standIn) &&
      std::none_of(votes_.begin(), votes_.end(), [&](const auto& v) { return v.first == standIn; })) {
    QString suspect;
    if (code == QLatin1String("g")) {
      // Runs to the end on purpose of order: of several living vampires found, the one inspected
      // last becomes the suspect.
      for (const Peek& k : peeks_) {
        if (k.vampire && isAlive(k.target)) suspect = k.target;
      }
    }
    return QJsonObject{{"op", "vote"}, {"t", suspect}};
  }
  if ((phase_ == QLatin1String("nightResult") || phase_ == QLatin1String("dayResult")) && !nexts_.contains(standIn)) {
    return QJsonObject{{"op", "next"}};
  }
  return std::nullopt;
}

// Stand-ins move until none has anything left to do, so their moves land
// in the same state frame as the change that allowed them.
void VampirkoyluRoomRules::letStandInsAct() {
  runStandIns(
      standIns_, players_, kVkMaxStandInActs,
      [this](const QString& seat) -> std::optional<QJsonObject> {
        if (phase_ == QLatin1String("lobby") || phase_ == QLatin1String("end")) return std::nullopt;
        return standInMove(seat);
      },
      [this](const QString& seat, const QJsonObject& move) {
        // Goes to act() and not apply(), which would call letStandInsAct() again from within this
        // run.
        return act(seat, move.value(QLatin1String("op")).toString(), move).accepted;
      });
}

QJsonObject VampirkoyluRoomRules::view(const QString& viewer) const {
  const QString seat = seatedName(viewer);
  const bool ended = phase_ == QLatin1String("end");
  QJsonObject v{{"phase", phase_},
                {"joined", QJsonArray::fromStringList(joined_)},
                {"players", QJsonArray::fromStringList(players_)},
                {"alive", QJsonArray::fromStringList(alive_)},
                {"nightNo", nightNo_},
                {"deadlineMs", deadlineMs_},
                {"startInMs", 0},
                {"you", viewer}};
  if (phase_ == QLatin1String("night")) {
    // Viewers learn how many have picked, not who or whom.
    int acted = 0;
    for (const QString& p : alive_) {
      if (nightActor(p) && nightPicks_.contains(p)) ++acted;
    }
    v.insert("acted", acted);
  }
  if (phase_ == QLatin1String("day") || phase_ == QLatin1String("dayResult")) {
    QJsonObject votes;
    for (const auto& vote : votes_) votes.insert(vote.first, vote.second);
    v.insert("votes", votes);
  }
  v.insert("lastKilled", lastKilled_);
  v.insert("lastLynched", lastLynched_);
  v.insert("lastLynchedRole", lastLynched_.isEmpty() ? QString() : roles_.value(lastLynched_));
  v.insert("winner", winner_);
  if (!seat.isEmpty()) {
    const QString code = roles_.value(seat);
    v.insert("role", code);
    if (code == QLatin1String("v")) {
      // vampires() goes through players_, so mates who have died stay in the list.
      QStringList mates = vampires();
      mates.removeAll(seat);
      v.insert("mates", QJsonArray::fromStringList(mates));
    }
    if (code == QLatin1String("g")) {
      QJsonArray peeks;
      for (const Peek& k : peeks_) peeks.append(QJsonObject{{"n", k.night}, {"t", k.target}, {"v", k.vampire}});
      v.insert("peeks", peeks);
    }
  }
  // The seat test matters: isAlive() is also false for a viewer without a seat, who would
  // otherwise be shown all roles during the game.
  if (ended || (!seat.isEmpty() && !isAlive(seat))) {
    QJsonObject roles;
    for (const QString& p : players_) roles.insert(p, roles_.value(p));
    v.insert("roles", roles);
  }
  return v;
}

}  // namespace tavrune::testing
