#include "support/okey_room_rules.h"

#include "core/time/clock.h"

#include <QJsonArray>

#include <algorithm>

namespace tavrune::testing {

namespace {

bool okeySameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString okeyNameIn(const QStringList& names, const QString& name) {
  const auto it = std::find_if(names.begin(), names.end(), [&](const QString& n) { return okeySameName(n, name); });
  return it == names.end() ? QString() : *it;
}

QJsonArray okeyTilesJson(const QList<int>& tiles) {
  QJsonArray out;
  for (int t : tiles) out.append(t);
  return out;
}

QJsonArray okeyNamesJson(const QStringList& names) {
  QJsonArray out;
  for (const QString& n : names) out.append(n);
  return out;
}

}  // namespace

OkeyRoomRules::OkeyRoomRules(GameRoomEnv env, bool is101) : env_(std::move(env)), is101_(is101) {}

int OkeyRoomRules::seatOf(const QString& name) const {
  for (int i = 0; i < roster_.size(); ++i) {
    if (okeySameName(roster_.at(i), name)) return i;
  }
  return -1;
}

QString OkeyRoomRules::joinedName(const QString& name) const { return okeyNameIn(joined_, name); }
QString OkeyRoomRules::rosterName(const QString& name) const { return okeyNameIn(roster_, name); }

QString OkeyRoomRules::leftOf(const QString& player) const {
  const int seat = seatOf(player);
  const int n = static_cast<int>(roster_.size());
  return seat < 0 ? QString() : roster_.at((seat + n - 1) % n);
}

int OkeyRoomRules::teamOf(const QString& name) const {
  for (int i = 0; i < teams_.size(); ++i) {
    if (!okeyNameIn(teams_.at(i), name).isEmpty()) return i;
  }
  return -1;
}

GameRules::Verdict OkeyRoomRules::apply(const QString& user, const QJsonObject& frame) {
  const QString op = frame.value(QLatin1String("op")).toString();
  if (op == QLatin1String("join")) {
    if (joinedName(user).isEmpty()) joined_.append(user);
    return Verdict::ok();
  }
  if (op == QLatin1String("leave")) {
    // A player who leaves keeps his seat; missed turns play for him.
    joined_.removeIf([&](const QString& n) { return okeySameName(n, user); });
    if (okeySameName(chFrom_, user) || okeySameName(chTo_, user)) chFrom_ = chTo_ = QString();
    if (phase_ == QLatin1String("lobby") && teamOf(user) >= 0) teams_.clear();
    return Verdict::ok();
  }
  if (joinedName(user).isEmpty() && rosterName(user).isEmpty()) return Verdict::refuse(QStringLiteral("not in the room"));
  if (op == QLatin1String("reset")) {
    if (phase_ == QLatin1String("play")) {
      endHand(QString(), false);
    } else if (phase_ == QLatin1String("end")) {
      phase_ = QStringLiteral("lobby");
      roster_.clear();
      racks_.clear();
      discards_.clear();
      winner_.clear();
      teamMode_ = false;
    } else {
      return Verdict::refuse(QStringLiteral("nothing to start over"));
    }
    return Verdict::ok();
  }
  if (phase_ == QLatin1String("lobby")) return lobbyAction(user, op, frame);
  if (phase_ != QLatin1String("play")) return Verdict::refuse(QStringLiteral("no hand runs"));
  const QString player = rosterName(user);
  if (player.isEmpty()) return Verdict::refuse(QStringLiteral("a watcher does not play"));
  if (!okeySameName(turn_, player)) return Verdict::refuse(QStringLiteral("not your turn"));
  if (op == QLatin1String("draw")) return draw(player, frame.value(QLatin1String("source")).toString());
  if (op == QLatin1String("discard")) {
    const QJsonValue tile = frame.value(QLatin1String("tile"));
    if (!tile.isDouble()) return Verdict::refuse(QStringLiteral("no tile"));
    return discard(player, tile.toInt(), frame.value(QLatin1String("goOut")).toBool());
  }
  return Verdict::refuse(QStringLiteral("unknown op"));
}

GameRules::Verdict OkeyRoomRules::lobbyAction(const QString& user, const QString& op, const QJsonObject& frame) {
  const QString me = joinedName(user);
  if (op == QLatin1String("start")) return start(me);
  if (op == QLatin1String("propose")) {
    const QString target = joinedName(frame.value(QLatin1String("target")).toString());
    if (!chFrom_.isEmpty()) return Verdict::refuse(QStringLiteral("a proposal is pending"));
    if (target.isEmpty() || okeySameName(target, me)) return Verdict::refuse(QStringLiteral("no such player"));
    if (teamOf(me) >= 0 || teamOf(target) >= 0) return Verdict::refuse(QStringLiteral("already paired"));
    chFrom_ = me;
    chTo_ = target;
    return Verdict::ok();
  }
  if (op == QLatin1String("accept")) {
    if (chTo_.isEmpty() || !okeySameName(chTo_, me)) return Verdict::refuse(QStringLiteral("no proposal to accept"));
    teams_ = {QStringList{chFrom_, chTo_}};
    chFrom_ = chTo_ = QString();
    // Four in the room: the other two are the rival pair.
    if (joined_.size() == 4) {
      QStringList rest;
      for (const QString& n : joined_) {
        if (teamOf(n) < 0) rest.append(n);
      }
      teams_.append(rest);
    }
    return Verdict::ok();
  }
  if (op == QLatin1String("decline")) {
    if (okeySameName(chFrom_, me) || okeySameName(chTo_, me)) {
      chFrom_ = chTo_ = QString();
      return Verdict::ok();
    }
    if (teamOf(me) >= 0) {
      teams_.clear();
      return Verdict::ok();
    }
    return Verdict::refuse(QStringLiteral("nothing to decline"));
  }
  return Verdict::refuse(QStringLiteral("not in the lobby"));
}

GameRules::Verdict OkeyRoomRules::start(const QString& user) {
  if (joined_.size() < 2) return Verdict::refuse(QStringLiteral("needs two players"));
  QStringList seats = joined_.mid(0, 4);
  teamMode_ = seats.size() == 4 && teams_.size() == 2 && teams_.at(0).size() == 2 && teams_.at(1).size() == 2;
  if (teamMode_) {
    // Partners sit opposite each other.
    seats = {teams_.at(0).at(0), teams_.at(1).at(0), teams_.at(0).at(1), teams_.at(1).at(1)};
  } else {
    teams_.clear();
  }
  Q_UNUSED(user)
  roster_ = seats;
  deal_ = nextDeal_ ? *nextDeal_ : okeyDeal(static_cast<int>(roster_.size()), 0, *env_.random);
  nextDeal_.reset();
  pile_ = deal_.pile;
  racks_.clear();
  discards_.clear();
  for (int i = 0; i < roster_.size(); ++i) {
    racks_.insert(roster_.at(i), deal_.racks.value(i));
    scores_.insert(roster_.at(i), scores_.value(roster_.at(i)));
  }
  chFrom_ = chTo_ = QString();
  winner_.clear();
  phase_ = QStringLiteral("play");
  turn_ = roster_.at(0);
  drawn_ = true;  // the starter holds fifteen
  lastDrawn_ = -1;
  deadlineMs_ = Clock::instance().nowMs() + kTurnMs;
  return Verdict::ok();
}

GameRules::Verdict OkeyRoomRules::draw(const QString& player, const QString& source) {
  if (drawn_) return Verdict::refuse(QStringLiteral("drawn already"));
  if (source == QLatin1String("deck")) {
    if (pile_.isEmpty()) return Verdict::refuse(QStringLiteral("the pile is empty"));
    lastDrawn_ = pile_.takeLast();
  } else if (source == QLatin1String("discard")) {
    QList<int>& left = discards_[leftOf(player)];
    if (left.isEmpty()) return Verdict::refuse(QStringLiteral("the left pile is empty"));
    lastDrawn_ = left.takeLast();
  } else {
    return Verdict::refuse(QStringLiteral("no such source"));
  }
  racks_[player].append(lastDrawn_);
  drawn_ = true;
  return Verdict::ok();
}

GameRules::Verdict OkeyRoomRules::discard(const QString& player, int tile, bool goOut) {
  if (!drawn_) return Verdict::refuse(QStringLiteral("draw first"));
  QList<int>& rack = racks_[player];
  const qsizetype at = rack.indexOf(tile);
  if (at < 0) return Verdict::refuse(QStringLiteral("not your tile"));
  if (goOut) {
    QList<int> rest = rack;
    rest.removeAt(at);
    if (!okeyCanGoOut(rest, deal_.okeyColor, deal_.okeyNum)) return Verdict::refuse(QStringLiteral("not finished"));
  }
  rack.removeAt(at);
  discards_[player].append(tile);
  if (goOut) {
    endHand(player, okIsWild(tile, deal_.okeyColor, deal_.okeyNum));
  } else if (pile_.isEmpty()) {
    endHand(QString(), false);
  } else {
    nextTurn();
  }
  return Verdict::ok();
}

void OkeyRoomRules::nextTurn() {
  const int n = static_cast<int>(roster_.size());
  turn_ = roster_.at((seatOf(turn_) + 1) % n);
  drawn_ = false;
  lastDrawn_ = -1;
  deadlineMs_ = Clock::instance().nowMs() + kTurnMs;
}

void OkeyRoomRules::endHand(const QString& winner, bool wildOut) {
  phase_ = QStringLiteral("end");
  winner_ = winner;
  turn_.clear();
  drawn_ = false;
  deadlineMs_ = 0;
  for (const QString& p : roster_) {
    if (okeySameName(p, winner)) continue;
    int penalty = 0;
    for (int code : racks_.value(p)) {
      if (!okIsWild(code, deal_.okeyColor, deal_.okeyNum) && okIsTile(code)) penalty += code % kOkNumbers + 1;
    }
    scores_[p] += wildOut ? 2 * penalty : penalty;
  }
}

void OkeyRoomRules::deadlinePassed() {
  if (phase_ != QLatin1String("play")) return;
  const QString player = turn_;
  if (!drawn_) {
    if (pile_.isEmpty()) {
      endHand(QString(), false);
      return;
    }
    draw(player, QStringLiteral("deck"));
  }
  const QList<int>& rack = racks_.value(player);
  const int tile = lastDrawn_ >= 0 ? lastDrawn_ : rack.value(rack.size() - 1, -1);
  if (tile < 0) {
    nextTurn();
    return;
  }
  discard(player, tile, false);
}

std::optional<QJsonObject> OkeyRoomRules::botAction(const QString& bot) const {
  if (phase_ != QLatin1String("play") || !okeySameName(turn_, bot)) return std::nullopt;
  if (!drawn_) {
    if (pile_.isEmpty()) return std::nullopt;
    return QJsonObject{{"op", "draw"}, {"source", "deck"}};
  }
  const QList<int> rack = racks_.value(rosterName(bot));
  for (int i = 0; i < rack.size(); ++i) {
    QList<int> rest = rack;
    rest.removeAt(i);
    if (okeyCanGoOut(rest, deal_.okeyColor, deal_.okeyNum)) {
      return QJsonObject{{"op", "discard"}, {"tile", rack.at(i)}, {"goOut", true}};
    }
  }
  if (rack.isEmpty()) return std::nullopt;
  const int tile = lastDrawn_ >= 0 ? lastDrawn_ : rack.last();
  return QJsonObject{{"op", "discard"}, {"tile", tile}, {"goOut", false}};
}

QJsonObject OkeyRoomRules::view(const QString& viewer) const {
  QJsonObject v;
  v.insert("phase", phase_);
  v.insert("is101", is101_);
  v.insert("joined", okeyNamesJson(joined_));
  v.insert("roster", okeyNamesJson(roster_));
  v.insert("turn", turn_);
  v.insert("drawn", drawn_);
  const bool dealt = phase_ != QLatin1String("lobby");
  v.insert("indicator", dealt ? deal_.indicator : 0);
  v.insert("okeyColor", dealt ? deal_.okeyColor : 0);
  v.insert("okeyNum", dealt ? deal_.okeyNum : 0);
  v.insert("pileCount", static_cast<int>(pile_.size()));
  QJsonObject discards;
  QJsonObject counts;
  QJsonObject scores;
  QJsonObject racks;
  for (const QString& p : roster_) {
    discards.insert(p, okeyTilesJson(discards_.value(p)));
    counts.insert(p, static_cast<int>(racks_.value(p).size()));
    racks.insert(p, okeyTilesJson(racks_.value(p)));
  }
  for (auto it = scores_.begin(); it != scores_.end(); ++it) scores.insert(it.key(), it.value());
  v.insert("discards", discards);
  v.insert("handCounts", counts);
  v.insert("scores", scores);
  v.insert("winner", winner_);
  v.insert("deadlineMs", deadlineMs_);
  v.insert("startInMs", 0);
  const QString seat = rosterName(viewer);
  v.insert("rack", okeyTilesJson(seat.isEmpty() ? QList<int>{} : racks_.value(seat)));
  if (phase_ == QLatin1String("end")) v.insert("racks", racks);
  v.insert("teamMode", teamMode_);
  QJsonArray teams;
  QJsonArray teamScores;
  for (const QStringList& team : teams_) {
    teams.append(okeyNamesJson(team));
    int sum = 0;
    for (const QString& m : team) sum += scores_.value(okeyNameIn(roster_, m).isEmpty() ? m : okeyNameIn(roster_, m));
    teamScores.append(sum);
  }
  v.insert("teams", teams);
  v.insert("teamScores", teamScores);
  v.insert("chFrom", chFrom_);
  v.insert("chTo", chTo_);
  v.insert("you", viewer);
  return v;
}

}  // namespace tavrune::testing
