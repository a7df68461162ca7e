#include "support/caravan_room.h"

#include "core/time/clock.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <deque>

#include <nlohmann/json.hpp>

namespace tavrune::testing {

namespace {

using Json = nlohmann::ordered_json;

constexpr qint64 kCvStepWindowMs = 1'500;
constexpr double kCvSubStep = 20;
constexpr double kCvGridCell = 20;

qint64 cvNow() { return Clock::instance().nowMs(); }

QJsonObject cvQtObject(const Json& j) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(j.dump())).object();
}

CaravanConfig cvClampedConfig(const CaravanConfig& asked) {
  CaravanConfig c;  // the settings the lobby has no row for stay as they are
  c.impostors = std::clamp(asked.impostors, 0, 3);
  c.killCooldownMs = std::clamp(asked.killCooldownMs, 10'000, 60'000);
  c.tasksPerCrew = std::clamp(asked.tasksPerCrew, 1, 6);
  c.meetingSec = std::clamp(asked.meetingSec, 30, 180);
  c.anonymousVotes = asked.anonymousVotes;
  c.confirmEjects = asked.confirmEjects;
  c.mapId = asked.mapId == QLatin1String("bazaar") ? asked.mapId : QStringLiteral("camp");
  return c;
}

CaravanMapData cvBuildBazaar() {
  CaravanMapData m;
  m.id = QStringLiteral("bazaar");
  m.theme = QStringLiteral("bazaar");
  m.spawn = {1200, 960};
  m.emergency = {1200, 960};
  // Sized as the bazaar painting reads them: a 160 hall in the court, 150
  // corner shops, 40 x 200 row stalls between the quarters and 90 x 120
  // counters beside the bell.
  m.walls = {
      {0, 0, 2400, 40},     {0, 1560, 2400, 40},   {0, 0, 40, 1600},      {2360, 0, 40, 1600},
      {1120, 640, 160, 160}, {60, 60, 150, 150},   {2190, 60, 150, 150},  {60, 1390, 150, 150},
      {2190, 1390, 150, 150}, {830, 200, 40, 200}, {1530, 200, 40, 200},  {830, 1200, 40, 200},
      {1530, 1200, 40, 200}, {380, 600, 200, 40},  {1820, 600, 200, 40},  {380, 960, 200, 40},
      {1820, 960, 200, 40},  {900, 900, 90, 120},  {1410, 900, 90, 120},
  };
  const auto station = [](const char* id, double x, double y) {
    const QString name = QString::fromLatin1(id);
    return CvStation{name, {x, y}, cvStationKind(name)};
  };
  m.stations = {station("wires_halici", 300, 200),   station("crank_baharat", 2100, 200),
                station("sort_comlek", 300, 1400),   station("aim_bakir", 2100, 1400),
                station("wires_court", 1200, 420),   station("sort_court", 1200, 1180)};
  m.panels = {{QStringLiteral("panel_w"), {120, 800}}, {QStringLiteral("panel_e"), {2280, 800}}};
  m.vents = {{0, {520, 420}, {1}}, {1, {1880, 1180}, {0}}, {2, {1880, 420}, {3}}, {3, {520, 1180}, {2}}};
  return m;
}

}  // namespace

const CaravanMapData& caravanBazaarMap() {
  static const CaravanMapData bazaar = cvBuildBazaar();
  return bazaar;
}

CaravanRoomRules::CaravanRoomRules(GameRoomEnv env, int standIns, QStringList traitors)
    : StandInRoomRules(std::move(env), standIns), fixedTraitors_(std::move(traitors)), map_(CaravanMapData::camp()) {
  mapJson_ = cvQtObject(map_.toJson());
}

CaravanRoomRules::Seat* CaravanRoomRules::seatOf(const QString& name) {
  for (Seat& s : seats_) {
    if (sameGameUser(s.name, name)) return &s;
  }
  return nullptr;
}

const CaravanRoomRules::Seat* CaravanRoomRules::seatOf(const QString& name) const {
  return const_cast<CaravanRoomRules*>(this)->seatOf(name);
}

CvVec CaravanRoomRules::positionOf(const QString& player) const {
  const Seat* s = seatOf(player);
  return s ? s->at : CvVec{};
}

void CaravanRoomRules::placeForTest(const QString& player, const CvVec& at) {
  if (Seat* s = seatOf(player)) {
    s->at = at;
    s->lastMoveMs = cvNow();
  }
}

bool CaravanRoomRules::isAlive(const QString& player) const {
  const Seat* s = seatOf(player);
  return s && s->alive;
}

bool CaravanRoomRules::isVented(const QString& player) const {
  const Seat* s = seatOf(player);
  return s && s->vented;
}

bool CaravanRoomRules::isTraitor(const QString& player) const {
  const Seat* s = seatOf(player);
  return s && s->traitor;
}

QStringList CaravanRoomRules::tasksOf(const QString& player) const {
  const Seat* s = seatOf(player);
  return s ? s->tasks : QStringList{};
}

int CaravanRoomRules::livingTraitors() const {
  return static_cast<int>(std::count_if(seats_.begin(), seats_.end(), [](const Seat& s) { return s.alive && s.traitor; }));
}

int CaravanRoomRules::livingCrew() const {
  return static_cast<int>(std::count_if(seats_.begin(), seats_.end(), [](const Seat& s) { return s.alive && !s.traitor; }));
}

double CaravanRoomRules::visionOf(const Seat& seat) const {
  if (seat.traitor) return config_.traitorVision;
  return sabotage_ == QLatin1String("lights") ? config_.crewVision * kCvLightsFactor : config_.crewVision;
}

void CaravanRoomRules::effect(QStringList to, const QString& kind, QJsonObject data, bool everyone) {
  effects_.append(Effect{everyone, std::move(to),
                         QJsonObject{{QStringLiteral("t"), QStringLiteral("fx")},
                                     {QStringLiteral("kind"), kind},
                                     {QStringLiteral("data"), data}}});
}

QList<GameRules::Effect> CaravanRoomRules::takeEffects() { return std::exchange(effects_, {}); }

GameRules::Verdict CaravanRoomRules::apply(const QString& user, const QJsonObject& frame) {
  const QString op = frame.value(QLatin1String("op")).toString();
  if (op == QLatin1String("join") || op == QLatin1String("leave")) {
    lobbyFrame(joined_, user, op);
    return Verdict::ok();
  }
  if (op == QLatin1String("start") || op == QLatin1String("reset")) return lobbyAct(user, op, frame);
  Seat* seat = seatOf(user);
  if (!seat) return Verdict::refuse(QStringLiteral("not a player of this game"));
  return playAct(*seat, op, frame);
}

GameRules::Verdict CaravanRoomRules::lobbyAct(const QString& user, const QString& op, const QJsonObject& frame) {
  if (op == QLatin1String("reset")) {
    if (isGlobalMatchRoom(env_.channel)) return Verdict::refuse(QStringLiteral("no new game in a match room"));
    if (roomIndexOf(joined_, user) < 0 && !seatOf(user)) return Verdict::refuse(QStringLiteral("not in this room"));
    if (phase_ == QLatin1String("lobby")) return Verdict::refuse(QStringLiteral("already in the lobby"));
    phase_ = QStringLiteral("lobby");
    seats_.clear();
    players_.clear();
    bodies_.clear();
    votes_.clear();
    sabotage_.clear();
    sabotageEndMs_ = startAtMs_ = standInDueMs_ = 0;
    deadlineMs_ = 0;
    tasksDone_ = tasksTotal_ = 0;
    winner_.clear();
    lastEjected_.clear();
    lastRole_.clear();
    return Verdict::ok();
  }
  if (phase_ != QLatin1String("lobby") || startAtMs_ > 0) return Verdict::refuse(QStringLiteral("not in the lobby"));
  if (roomIndexOf(joined_, user) < 0) return Verdict::refuse(QStringLiteral("only a joined player starts"));
  if (joined_.size() < kMinPlayers) return Verdict::refuse(QStringLiteral("too few players"));
  CaravanConfig asked;
  try {
    const QByteArray text = QJsonDocument(frame.value(QLatin1String("config")).toObject()).toJson(QJsonDocument::Compact);
    asked = CaravanConfig::fromJson(Json::parse(text.toStdString()));
  } catch (const std::exception&) {
    return Verdict::refuse(QStringLiteral("unreadable settings"));
  }
  config_ = cvClampedConfig(asked);
  startAtMs_ = cvNow() + kStartDelayMs;
  return Verdict::ok();
}

void CaravanRoomRules::begin() {
  startAtMs_ = 0;
  map_ = config_.mapId == QLatin1String("bazaar") ? caravanBazaarMap() : CaravanMapData::camp();
  mapJson_ = cvQtObject(map_.toJson());
  players_ = joined_;
  const int n = static_cast<int>(players_.size());
  const int most = std::max(1, (n - 1) / 2);
  const int autoCount = n <= 6 ? 1 : n <= 9 ? 2 : 3;
  const int traitorCount = std::min(config_.impostors > 0 ? config_.impostors : autoCount, most);
  QStringList order = players_;
  for (int i = static_cast<int>(order.size()) - 1; i > 0; --i) order.swapItemsAt(i, env_.random->bounded(i + 1));
  QStringList traitors;
  for (const QString& name : players_) {
    if (roomIndexOf(fixedTraitors_, name) >= 0) traitors.append(name);
  }
  if (fixedTraitors_.isEmpty()) traitors = order.mid(0, traitorCount);
  const qint64 now = cvNow();
  seats_.clear();
  tasksTotal_ = tasksDone_ = 0;
  for (const QString& name : players_) {
    Seat s;
    s.name = name;
    s.traitor = roomIndexOf(traitors, name) >= 0;
    s.at = map_.spawn;
    s.lastMoveMs = now;
    s.killReadyMs = now + config_.killCooldownMs;
    QStringList stations;
    for (const CvStation& st : map_.stations) stations.append(st.id);
    for (int i = static_cast<int>(stations.size()) - 1; i > 0; --i) stations.swapItemsAt(i, env_.random->bounded(i + 1));
    s.tasks = stations.mid(0, config_.tasksPerCrew);
    if (!s.traitor) tasksTotal_ += static_cast<int>(s.tasks.size());
    seats_.append(s);
  }
  bodies_.clear();
  votes_.clear();
  sabotage_.clear();
  sabotageEndMs_ = 0;
  winner_.clear();
  lastEjected_.clear();
  lastRole_.clear();
  standInSabotageDueMs_ = now + kStandInSabotageMs;
  nextSabotageReactor_ = false;
  phase_ = QStringLiteral("play");
}

GameRules::Verdict CaravanRoomRules::playAct(Seat& seat, const QString& op, const QJsonObject& frame) {
  if (op == QLatin1String("vote")) {
    if (phase_ != QLatin1String("meeting")) return Verdict::refuse(QStringLiteral("no meeting"));
    return vote(seat, frame);
  }
  if (phase_ != QLatin1String("play")) return Verdict::refuse(QStringLiteral("not in play"));
  if (op == QLatin1String("pos")) return move(seat, frame);
  if (!seat.alive) return Verdict::refuse(QStringLiteral("a ghost cannot act"));
  const qint64 now = cvNow();
  if (op == QLatin1String("kill")) return kill(seat, frame.value(QLatin1String("victim")).toString());
  if (op == QLatin1String("report")) {
    QList<CvVec> bodies;
    for (const Body& b : bodies_) bodies.append(b.at);
    if (!cvAnyWithin(seat.at, bodies, kCvReportReach + kActionSlack)) return Verdict::refuse(QStringLiteral("no body near"));
    openMeeting(seat.name);
    return Verdict::ok();
  }
  if (op == QLatin1String("emergency")) {
    if (seat.vented) return Verdict::refuse(QStringLiteral("in a vent"));
    if (seat.emergencies >= config_.emergencyPerPlayer) return Verdict::refuse(QStringLiteral("no meetings left"));
    if (seat.at.dist(map_.emergency) > kCvEmergencyReach + kActionSlack) return Verdict::refuse(QStringLiteral("button too far"));
    ++seat.emergencies;
    openMeeting(seat.name);
    return Verdict::ok();
  }
  if (op == QLatin1String("task")) {
    const QString station = frame.value(QLatin1String("station")).toString();
    if (seat.traitor) return Verdict::refuse(QStringLiteral("a traitor's tasks are cover"));
    if (seat.vented) return Verdict::refuse(QStringLiteral("in a vent"));
    if (!seat.tasks.contains(station) || seat.done.contains(station)) return Verdict::refuse(QStringLiteral("not an open task"));
    if (!cvTaskNear(map_, seat.at, {station}, {}, kCvTaskReach + kActionSlack)) return Verdict::refuse(QStringLiteral("station too far"));
    seat.done.insert(station);
    ++tasksDone_;
    checkWin();
    return Verdict::ok();
  }
  if (op == QLatin1String("fix")) {
    const QString panel = frame.value(QLatin1String("panel")).toString();
    if (seat.traitor || sabotage_.isEmpty()) return Verdict::refuse(QStringLiteral("nothing to fix"));
    const auto it = std::find_if(map_.panels.begin(), map_.panels.end(), [&](const CvPanel& p) { return p.id == panel; });
    if (it == map_.panels.end() || seat.at.dist(it->pos) > kCvFixReach + kActionSlack) return Verdict::refuse(QStringLiteral("panel too far"));
    sabotage_.clear();
    sabotageEndMs_ = 0;
    effect({}, QStringLiteral("fixed"), {}, true);
    return Verdict::ok();
  }
  if (op == QLatin1String("vent")) {
    if (!seat.traitor) return Verdict::refuse(QStringLiteral("only traitors vent"));
    const QString action = frame.value(QLatin1String("action")).toString();
    if (action == QLatin1String("enter")) {
      if (seat.vented) return Verdict::refuse(QStringLiteral("already in a vent"));
      for (int i = 0; i < map_.vents.size(); ++i) {
        if (seat.at.dist(map_.vents.at(i).pos) <= kCvVentReach + kActionSlack) {
          seat.vented = true;
          seat.ventIndex = i;
          seat.at = map_.vents.at(i).pos;
          return Verdict::ok();
        }
      }
      return Verdict::refuse(QStringLiteral("no vent near"));
    }
    if (!seat.vented) return Verdict::refuse(QStringLiteral("not in a vent"));
    if (action == QLatin1String("hop")) {
      const CvVent& here = map_.vents.at(seat.ventIndex);
      for (int i = 0; i < map_.vents.size() && !here.links.isEmpty(); ++i) {
        if (map_.vents.at(i).id == here.links.first()) {
          seat.ventIndex = i;
          seat.at = map_.vents.at(i).pos;
          return Verdict::ok();
        }
      }
      return Verdict::refuse(QStringLiteral("the vent leads nowhere"));
    }
    if (action == QLatin1String("exit")) {
      seat.vented = false;
      seat.lastMoveMs = now;
      return Verdict::ok();
    }
    return Verdict::refuse(QStringLiteral("unknown vent action"));
  }
  if (op == QLatin1String("sabotage")) {
    const QString kind = frame.value(QLatin1String("kind")).toString();
    if (!seat.traitor || seat.vented) return Verdict::refuse(QStringLiteral("only a traitor out of the vents"));
    if (!sabotage_.isEmpty()) return Verdict::refuse(QStringLiteral("a sabotage runs"));
    if (kind != QLatin1String("lights") && kind != QLatin1String("reactor")) return Verdict::refuse(QStringLiteral("unknown sabotage"));
    sabotage_ = kind;
    sabotageEndMs_ = now + qint64(config_.sabotageFuseSec) * 1000;
    effect({}, QStringLiteral("sabotage"), {}, true);
    return Verdict::ok();
  }
  return Verdict::refuse(QStringLiteral("unknown action"));
}

GameRules::Verdict CaravanRoomRules::move(Seat& seat, const QJsonObject& frame) {
  const QJsonValue x = frame.value(QLatin1String("x"));
  const QJsonValue y = frame.value(QLatin1String("y"));
  if (!x.isDouble() || !y.isDouble()) return Verdict::refuse(QStringLiteral("no position"));
  if (seat.vented) return Verdict::refuse(QStringLiteral("in a vent"));
  const qint64 now = cvNow();
  const CvVec to{x.toDouble(), y.toDouble()};
  const double elapsed = static_cast<double>(std::clamp<qint64>(now - seat.lastMoveMs, 0, kCvStepWindowMs)) / 1000.0;
  if (seat.at.dist(to) > config_.moveSpeed * elapsed + kSlack) return Verdict::refuse(QStringLiteral("a step too far"));
  if (!seat.alive) {
    seat.at = cvClampWorld(to);
  } else {
    // Walk the step in short pieces so no wall is jumped, however long it is.
    const double length = seat.at.dist(to);
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / kCvSubStep)));
    const CvVec from = seat.at;
    CvVec at = from;
    for (int i = 1; i <= pieces; ++i) {
      const double f = double(i) / pieces;
      const CvVec want{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f};
      at = cvResolve(map_, at, want);
      // Stopped or turned by a wall: the rest of the step is not walked.
      if (at.dist(cvClampWorld(want)) > 1e-9) break;
    }
    seat.at = at;
  }
  const int dir = frame.value(QLatin1String("dir")).toInt();
  seat.dir = dir >= 0 && dir <= 3 ? dir : 0;
  seat.lastMoveMs = now;
  return Verdict::ok();
}

GameRules::Verdict CaravanRoomRules::kill(Seat& killer, const QString& victimName) {
  const qint64 now = cvNow();
  if (!killer.traitor || killer.vented) return Verdict::refuse(QStringLiteral("not a traitor out of the vents"));
  if (now < killer.killReadyMs) return Verdict::refuse(QStringLiteral("kill cooling down"));
  Seat* victim = seatOf(victimName);
  if (!victim || !victim->alive || victim->traitor || victim->vented) return Verdict::refuse(QStringLiteral("no such victim"));
  if (killer.at.dist(victim->at) > kCvKillReach + kActionSlack) return Verdict::refuse(QStringLiteral("victim too far"));
  victim->alive = false;
  bodies_.append({victim->at, victim->name});
  killer.killReadyMs = now + config_.killCooldownMs;
  QStringList to;
  for (const Seat& s : seats_) {
    const bool concerned = !s.alive || &s == &killer ||
                           s.at.dist(victim->at) <= std::max(visionOf(s), kCvKillFlashReach);
    if (concerned) to.append(s.name);
  }
  effect(to, QStringLiteral("kill"),
         QJsonObject{{QStringLiteral("at"), QJsonObject{{QStringLiteral("x"), victim->at.x}, {QStringLiteral("y"), victim->at.y}}},
                     {QStringLiteral("victim"), victim->name}});
  checkWin();
  return Verdict::ok();
}

GameRules::Verdict CaravanRoomRules::vote(Seat& voter, const QJsonObject& frame) {
  if (!voter.alive) return Verdict::refuse(QStringLiteral("the dead do not vote"));
  const bool voted = std::any_of(votes_.begin(), votes_.end(), [&](const auto& v) { return v.first == voter.name; });
  if (voted) return Verdict::refuse(QStringLiteral("voted already"));
  const QString target = frame.value(QLatin1String("target")).toString();
  QString named;
  if (!target.isEmpty()) {
    const Seat* t = seatOf(target);
    if (!t || !t->alive) return Verdict::refuse(QStringLiteral("no such living player"));
    named = t->name;
  }
  votes_.append({voter.name, named});
  if (votes_.size() >= livingCrew() + livingTraitors()) closeMeeting();
  return Verdict::ok();
}

void CaravanRoomRules::openMeeting(const QString& caller) {
  Q_UNUSED(caller)
  phase_ = QStringLiteral("meeting");
  deadlineMs_ = cvNow() + qint64(config_.meetingSec) * 1000;
  votes_.clear();
  bodies_.clear();
  // The fuse stops while everyone talks; a meeting clears the sabotage.
  sabotage_.clear();
  sabotageEndMs_ = 0;
  for (Seat& s : seats_) {
    s.vented = false;
    s.taskDoneAtMs = 0;
  }
  effect({}, QStringLiteral("meeting"), {}, true);
}

void CaravanRoomRules::closeMeeting() {
  QHash<QString, int> tally;
  int skips = 0;
  for (const auto& [voter, target] : votes_) {
    if (target.isEmpty()) ++skips;
    else ++tally[target];
  }
  QString top;
  int topCount = 0;
  bool tie = false;
  for (const Seat& s : seats_) {
    const int n = tally.value(s.name);
    if (n == 0) continue;
    if (n > topCount) {
      top = s.name;
      topCount = n;
      tie = false;
    } else if (n == topCount) {
      tie = true;
    }
  }
  const bool ejects = !top.isEmpty() && !tie && topCount > skips;
  QJsonObject data{{QStringLiteral("who"), ejects ? top : QString()}, {QStringLiteral("tie"), tie}};
  lastEjected_.clear();
  lastRole_.clear();
  if (ejects) {
    Seat* out = seatOf(top);
    out->alive = false;
    lastEjected_ = out->name;
    lastRole_ = out->traitor ? QStringLiteral("traitor") : QStringLiteral("crew");
    if (config_.confirmEjects) data.insert(QStringLiteral("role"), lastRole_);
  }
  effect({}, QStringLiteral("eject"), data, true);
  votes_.clear();
  deadlineMs_ = 0;
  phase_ = QStringLiteral("play");
  const qint64 now = cvNow();
  for (Seat& s : seats_) {
    s.killReadyMs = now + config_.killCooldownMs;
    s.lastMoveMs = now;
  }
  standInSabotageDueMs_ = now + kStandInSabotageMs;
  checkWin();
}

void CaravanRoomRules::checkWin() {
  if (phase_ == QLatin1String("end") || seats_.isEmpty()) return;
  if (livingTraitors() == 0 || (tasksTotal_ > 0 && tasksDone_ >= tasksTotal_)) {
    finish(QStringLiteral("crew"));
  } else if (livingTraitors() >= livingCrew()) {
    finish(QStringLiteral("traitor"));
  }
}

void CaravanRoomRules::finish(const QString& winner) {
  winner_ = winner;
  phase_ = QStringLiteral("end");
  deadlineMs_ = 0;
  sabotage_.clear();
  sabotageEndMs_ = 0;
  standInDueMs_ = 0;
}

qint64 CaravanRoomRules::deadlineMs() const {
  qint64 due = 0;
  const auto consider = [&due](qint64 at) {
    if (at > 0 && (due == 0 || at < due)) due = at;
  };
  if (phase_ == QLatin1String("lobby")) consider(startAtMs_);
  if (phase_ == QLatin1String("meeting")) consider(deadlineMs_);
  if (phase_ == QLatin1String("play")) consider(sabotageEndMs_);
  if (phase_ == QLatin1String("play") || phase_ == QLatin1String("meeting")) {
    const bool standInsPlay = std::any_of(seats_.begin(), seats_.end(),
                                          [&](const Seat& s) { return s.alive && roomIndexOf(standIns_, s.name) >= 0; });
    if (standInsPlay) consider(standInDueMs_ > 0 ? standInDueMs_ : cvNow() + kStandInStepMs);
  }
  return due;
}

void CaravanRoomRules::deadlinePassed() {
  const qint64 now = cvNow();
  if (phase_ == QLatin1String("lobby") && startAtMs_ > 0 && now >= startAtMs_) {
    begin();
    return;
  }
  if (phase_ == QLatin1String("meeting") && deadlineMs_ > 0 && now >= deadlineMs_) {
    closeMeeting();
    return;
  }
  if (phase_ == QLatin1String("play") && sabotageEndMs_ > 0 && now >= sabotageEndMs_) {
    const bool reactor = sabotage_ == QLatin1String("reactor");
    sabotage_.clear();
    sabotageEndMs_ = 0;
    if (reactor) {
      finish(QStringLiteral("traitor"));
      return;
    }
  }
  if (standInDueMs_ == 0 || now >= standInDueMs_) {
    standInDueMs_ = now + kStandInStepMs;
    standInsPlay();
  }
}

QJsonObject CaravanRoomRules::view(const QString& viewer) const {
  const Seat* me = seatOf(viewer);
  const qint64 now = cvNow();
  const bool ended = phase_ == QLatin1String("end");
  QJsonArray alive;
  QJsonObject used;
  QJsonObject roles;
  for (const Seat& s : seats_) {
    if (s.alive) alive.append(s.name);
    if (s.emergencies > 0) used.insert(s.name, s.emergencies);
    if (ended) roles.insert(s.name, s.traitor ? QStringLiteral("traitor") : QStringLiteral("crew"));
  }
  QJsonObject votes;
  for (const auto& [voter, target] : votes_) {
    const bool own = me && voter == me->name;
    votes.insert(voter, config_.anonymousVotes && !own ? QString() : target);
  }
  QJsonArray players;
  const bool seesAll = me && !me->alive;
  for (const Seat& s : seats_) {
    if (&s != me && !seesAll && (s.vented || !s.alive)) continue;
    players.append(QJsonObject{{QStringLiteral("id"), s.name}, {QStringLiteral("x"), s.at.x}, {QStringLiteral("y"), s.at.y},
                               {QStringLiteral("dir"), s.dir}, {QStringLiteral("vented"), s.vented}});
  }
  QJsonArray bodies;
  for (const Body& b : bodies_) bodies.append(QJsonObject{{QStringLiteral("x"), b.at.x}, {QStringLiteral("y"), b.at.y}});
  QJsonObject out{
      {QStringLiteral("phase"), phase_},
      {QStringLiteral("config"), cvQtObject(config_.toJson())},
      {QStringLiteral("roster"), QJsonArray::fromStringList(players_)},
      {QStringLiteral("joined"), QJsonArray::fromStringList(joined_)},
      {QStringLiteral("alive"), alive},
      {QStringLiteral("tasksDone"), tasksDone_},
      {QStringLiteral("tasksTotal"), tasksTotal_},
      {QStringLiteral("emergencyUsed"), used},
      {QStringLiteral("sabotage"), sabotage_},
      {QStringLiteral("sabotageEndMs"), sabotageEndMs_},
      {QStringLiteral("votes"), votes},
      {QStringLiteral("deadlineMs"), phase_ == QLatin1String("meeting") ? deadlineMs_ : 0},
      {QStringLiteral("startInMs"), startAtMs_ > 0 ? std::max<qint64>(1, startAtMs_ - now) : 0},
      {QStringLiteral("map"), mapJson_},
      {QStringLiteral("you"), me ? (me->traitor ? QStringLiteral("traitor") : QStringLiteral("crew")) : QString()},
      {QStringLiteral("tasks"), QJsonArray::fromStringList(me ? me->tasks : QStringList{})},
      {QStringLiteral("players"), players},
      {QStringLiteral("bodies"), bodies},
      {QStringLiteral("lastEjected"), lastEjected_},
      {QStringLiteral("lastRole"), config_.confirmEjects ? lastRole_ : QString()},
  };
  if (ended) {
    out.insert(QStringLiteral("winner"), winner_);
    out.insert(QStringLiteral("roles"), roles);
  }
  return out;
}

void CaravanRoomRules::standInsPlay() {
  for (Seat& s : seats_) {
    if (phase_ == QLatin1String("end")) return;
    if (!s.alive || roomIndexOf(standIns_, s.name) < 0) continue;
    if (phase_ == QLatin1String("meeting")) {
      if (std::none_of(votes_.begin(), votes_.end(), [&](const auto& v) { return v.first == s.name; })) {
        vote(s, QJsonObject{{QStringLiteral("target"), QString()}});
      }
      continue;
    }
    if (phase_ != QLatin1String("play")) continue;
    if (s.traitor) {
      standInTraitor(s);
      continue;
    }
    QList<CvVec> bodies;
    for (const Body& b : bodies_) bodies.append(b.at);
    if (cvAnyWithin(s.at, bodies, kCvReportReach)) {
      openMeeting(s.name);
      return;
    }
    if (standInRepair(s)) continue;
    if (const std::optional<QString> task = cvTaskNear(map_, s.at, s.tasks, s.done)) {
      const qint64 now = cvNow();
      if (s.taskDoneAtMs == 0) s.taskDoneAtMs = now + kStandInTaskMs;
      if (now < s.taskDoneAtMs) continue;
      s.taskDoneAtMs = 0;
      s.done.insert(*task);
      ++tasksDone_;
      checkWin();
      continue;
    }
    standInWalk(s);
  }
}

void CaravanRoomRules::standInTraitor(Seat& s) {
  const qint64 now = cvNow();
  if (s.vented) {
    if (now < s.ventStepDueMs) return;
    s.ventStepDueMs = now + kStandInVentStepMs;
    if (!s.hopped) {
      s.hopped = true;
      playAct(s, QStringLiteral("vent"), QJsonObject{{QStringLiteral("action"), QStringLiteral("hop")}});
    } else {
      playAct(s, QStringLiteral("vent"), QJsonObject{{QStringLiteral("action"), QStringLiteral("exit")}});
      s.goal.clear();
      s.path.clear();
    }
    return;
  }
  const Seat* prey = nullptr;
  for (const Seat& o : seats_) {
    if (o.alive && !o.traitor && !o.vented && s.at.dist(o.at) <= kCvKillReach) prey = &o;
  }
  if (prey && now >= s.killReadyMs) {
    kill(s, prey->name);
    return;
  }
  if (sabotage_.isEmpty() && standInSabotageDueMs_ > 0 && now >= standInSabotageDueMs_) {
    standInSabotageDueMs_ = now + kStandInSabotageMs;
    const QString kind = nextSabotageReactor_ ? QStringLiteral("reactor") : QStringLiteral("lights");
    nextSabotageReactor_ = !nextSabotageReactor_;
    playAct(s, QStringLiteral("sabotage"), QJsonObject{{QStringLiteral("kind"), kind}});
    return;
  }
  if (s.goal.startsWith(QLatin1String("vent:"))) {
    const int i = s.goal.mid(5).toInt();
    if (s.at.dist(map_.vents.at(i).pos) <= kCvVentReach) {
      s.hopped = false;
      s.ventStepDueMs = now + kStandInVentStepMs;
      playAct(s, QStringLiteral("vent"), QJsonObject{{QStringLiteral("action"), QStringLiteral("enter")}});
      return;
    }
    standInWalkTo(s, s.goal, map_.vents.at(i).pos);
    return;
  }
  // Every other walk of a traitor leads to a vent.
  if (s.path.isEmpty() && !map_.vents.isEmpty() && env_.random->bounded(2) == 0) {
    const int i = env_.random->bounded(int(map_.vents.size()));
    standInWalkTo(s, QStringLiteral("vent:%1").arg(i), map_.vents.at(i).pos);
    return;
  }
  standInWalk(s);
}

bool CaravanRoomRules::standInRepair(Seat& s) {
  if (sabotage_.isEmpty() || map_.panels.isEmpty()) return false;
  const CvPanel* nearest = &map_.panels.first();
  for (const CvPanel& p : map_.panels) {
    if (s.at.dist(p.pos) < s.at.dist(nearest->pos)) nearest = &p;
  }
  if (s.at.dist(nearest->pos) <= kCvFixReach) {
    playAct(s, QStringLiteral("fix"), QJsonObject{{QStringLiteral("panel"), nearest->id}});
  } else {
    standInWalkTo(s, QStringLiteral("panel:") + nearest->id, nearest->pos);
  }
  return true;
}

void CaravanRoomRules::standInWalk(Seat& s) {
  QString goal;
  if (s.traitor) {
    // A traitor keeps the station it walks to until it gets there.
    const bool station = !s.goal.isEmpty() && !s.goal.contains(QLatin1Char(':'));
    if (station) goal = s.goal;
    else if (!s.tasks.isEmpty()) goal = s.tasks.at(env_.random->bounded(int(s.tasks.size())));
  } else {
    for (const QString& t : s.tasks) {
      if (!s.done.contains(t)) {
        goal = t;
        break;
      }
    }
    if (goal.isEmpty() && !s.tasks.isEmpty()) goal = s.tasks.at(env_.random->bounded(int(s.tasks.size())));
  }
  const auto station = std::find_if(map_.stations.begin(), map_.stations.end(), [&](const CvStation& st) { return st.id == goal; });
  if (station == map_.stations.end()) return;
  standInWalkTo(s, goal, station->pos);
  if (s.path.isEmpty() && s.traitor) s.goal.clear();  // a traitor wanders on
}

void CaravanRoomRules::standInWalkTo(Seat& s, const QString& goal, const CvVec& to) {
  if (goal != s.goal || s.path.isEmpty()) {
    s.goal = goal;
    s.path = pathTo(s.at, to);
  }
  double budget = config_.moveSpeed * kStandInStepMs / 1000.0;
  while (budget > 0 && !s.path.isEmpty()) {
    const CvVec next = s.path.first();
    const double d = s.at.dist(next);
    if (d <= budget) {
      s.at = cvResolve(map_, s.at, next);
      s.path.removeFirst();
      budget -= d;
    } else {
      const double f = budget / d;
      s.at = cvResolve(map_, s.at, {s.at.x + (next.x - s.at.x) * f, s.at.y + (next.y - s.at.y) * f});
      budget = 0;
    }
  }
  s.lastMoveMs = cvNow();
}

QList<CvVec> CaravanRoomRules::pathTo(const CvVec& from, const CvVec& to) const {
  const int cols = int(kCvWorldW / kCvGridCell);
  const int rows = int(kCvWorldH / kCvGridCell);
  const auto cellOf = [&](const CvVec& p) {
    const int cx = std::clamp(int(p.x / kCvGridCell), 0, cols - 1);
    const int cy = std::clamp(int(p.y / kCvGridCell), 0, rows - 1);
    return cy * cols + cx;
  };
  const auto centre = [&](int cell) {
    return CvVec{(cell % cols + 0.5) * kCvGridCell, (cell / cols + 0.5) * kCvGridCell};
  };
  const int start = cellOf(from);
  const int goal = cellOf(to);
  QList<int> previous(cols * rows, -1);
  previous[start] = start;
  std::deque<int> queue{start};
  while (!queue.empty() && previous[goal] < 0) {
    const int cell = queue.front();
    queue.pop_front();
    const int cx = cell % cols;
    const int cy = cell / cols;
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& step : steps) {
      const int nx = cx + step[0];
      const int ny = cy + step[1];
      if (nx < 0 || ny < 0 || nx >= cols || ny >= rows) continue;
      const int next = ny * cols + nx;
      if (previous[next] >= 0) continue;
      const CvVec c = centre(next);
      if (next != goal && cvBlocked(map_, c.x, c.y)) continue;
      previous[next] = cell;
      queue.push_back(next);
    }
  }
  if (previous[goal] < 0) return {};
  QList<CvVec> path{to};
  for (int cell = previous[goal]; cell != start; cell = previous[cell]) path.prepend(centre(cell));
  return path;
}

}  // namespace tavrune::testing
