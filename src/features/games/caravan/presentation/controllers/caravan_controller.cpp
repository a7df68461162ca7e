/*
 * Turns the caravan service's frames into the state the game page draws, and the player's input
 * into ops sent back. A frame's text is read once in the socket's cut, parked in pendingFrame_,
 * and taken up by otherFrame, which hands a snapshot to applySnap and an effect to applyFx. Both
 * end in notify, so listeners reread the getters. The rule methods answer from the last snapshot
 * plus local guesses (position, vent, kill cooldown, finished tasks) that later snapshots may
 * correct. startPlay must run before positions flow, and dispose ends both timers.
 */
#include "features/games/caravan/presentation/controllers/caravan_controller.h"

#include "core/game_ui/game_room_people.h"
#include "core/time/clock.h"
#include "core/voice_session/voice_session.h"
#include "features/games/caravan/domain/caravan_done_memory.h"

#include <QJsonDocument>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>
#include <cmath>
#include <utility>

namespace tavrune {

namespace {

constexpr qint64 kCvCooldownMost = 4294967296LL;
// While the player stands still, a change smaller than this on both axes is not worth a frame; see
// pumpPos.
constexpr double kCvStillStep = 0.5;

}  // namespace

CaravanController::CaravanController(VoiceSession& voice, const QString& channel, GameSocket::TokenSource tokens,
                                     QObject* parent)
    : GameController(QStringLiteral("caravan"), channel, std::move(tokens), parent),
      myPos(CaravanMap::active().spawn),
      voice_(voice) {
  socket().setStateFrameType(QStringLiteral("snap"));
  // A snapshot is read once, from its text (its key order decides ties):
  // the socket is left only the frame's type to parse for its dispatch.
  socket().setFrameCut([this](QByteArrayView text) -> std::optional<QByteArray> {
    CaravanFrameRead read = readCaravanFrameOnce(text);
    if (!read.isCaravan) return std::nullopt;
    // The dispatch that follows carries only the type, so the parsed content waits here for
    // otherFrame to take it.
    pendingFrame_ = std::move(read.frame);
    return QByteArrayLiteral("{\"t\":\"") + read.type + QByteArrayLiteral("\"}");
  });
}

void CaravanController::startPlay() {
  // pump_ doubles as the started flag: a second call does nothing, and as dispose stops the timer
  // without clearing it, play cannot be restarted afterwards.
  if (pump_ || disposed()) return;
  start();
  pump_ = Clock::instance().createTimer(this);
  connect(pump_, &Timer::timeout, this, &CaravanController::pumpPos);
  pump_->start(kPumpMs);
  tick_ = Clock::instance().createTimer(this);
  // Banners, the kill flash and the cooldown run out by the clock with no frame arriving, so
  // listeners need a regular nudge to reread them.
  connect(tick_, &Timer::timeout, this, [this] { notify(); });
  tick_->start(kNotifyMs);
}

void CaravanController::dispose() {
  if (pump_) pump_->stop();
  if (tick_) tick_->stop();
  GameController::dispose();
}

QString CaravanController::me() const { return voice_.username(); }

qint64 CaravanController::now() const { return Clock::instance().nowMs(); }

bool CaravanController::applyState(const QJsonObject& frame) {
  Q_UNUSED(frame)
  return false;  // this game's state comes as "snap"
}

// Takes the parked frame and empties the slot in one step, so a frame is applied once and a later
// dispatch without one does nothing.
void CaravanController::otherFrame(const QJsonObject& frame) {
  Q_UNUSED(frame)
  std::optional<CaravanFrame> read = std::exchange(pendingFrame_, std::nullopt);
  if (!read) return;
  if (auto* snap = std::get_if<CaravanSnap>(&*read)) {
    applySnap(std::move(*snap));
  } else {
    applyFx(std::get<CaravanFx>(*read));
  }
}

// The order matters: the map goes in before reconcilePhase reads its spawn, and the role, tasks
// and view before it recalls finished stations. sawSnapshot_ is set only after it, because it
// tests for the first snapshot. Unsent tasks go last, once a new game has had the chance to drop
// them.
void CaravanController::applySnap(CaravanSnap snap) {
  if (snap.map) CaravanMap::setActive(std::move(*snap.map));
  view_ = std::move(snap.state);
  myRole_ = snap.you;
  myTasks_ = snap.tasks;
  remote_.clear();
  selfId_.clear();
  const QString self = me();
  for (const CvPlayerEntry& p : snap.players) {
    if (!sameGameUser(p.id, self)) {
      remote_.append({p.id, p.pose});
      continue;
    }
    if (selfId_.isEmpty()) selfId_ = p.id;
    vented_ = p.pose.vented;
    // Small differences are left alone so that snapshots do not tug at the locally moved player.
    // Inside a vent the service's place is taken whatever the distance, since hopVent moves
    // nothing locally.
    if (myPos.dist(p.pose.at()) > kCvDriftLimit || p.pose.vented) myPos = p.pose.at();
  }
  bodies_ = std::move(snap.bodies);
  reconcilePhase();
  sawSnapshot_ = true;
  sendUnsentTasks();
  notify();
}

void CaravanController::reconcilePhase() {
  const QString& p = view_.phase;
  // Stands before the same-phase return, so it runs on each lobby or end snapshot, including a
  // first one that finds the phase unchanged.
  if (p == QLatin1String("lobby") || p == QLatin1String("end")) CaravanDoneMemory::forget(channel(), me());
  if (p == lastPhase_) return;
  if (p == QLatin1String("play")) {
    vented_ = false;
    // Any entry into play restarts the cooldown, also from a phase other than the lobby; only a
    // start from the lobby resets the position and the finished stations below.
    killReadyAtMs_ = now() + view_.config.killCooldownMs;
    if (lastPhase_ == QLatin1String("lobby")) {
      myPos = CaravanMap::active().spawn;
      doneLocal_.clear();
      unsent_.clear();
      // A page opened while the game runs: what this player already
      // finished in it stays finished.
      if (!sawSnapshot_) doneLocal_ = CaravanDoneMemory::recall(channel(), me(), view_.roster, myTasks_);
    }
  }
  lastPhase_ = p;
}

void CaravanController::sendUnsentTasks() {
  if (unsent_.isEmpty() || !inPlay() || !socket().isOpen()) return;
  // The set is emptied before sending. A station that is no longer among the player's tasks is
  // dropped; while the phase or the link is wrong, the return above keeps the whole set for a
  // later snapshot.
  for (const QString& station : std::exchange(unsent_, {})) {
    if (!myTasks_.contains(station)) continue;
    sendOp({{QStringLiteral("op"), QStringLiteral("task")}, {QStringLiteral("station"), station}});
  }
}

void CaravanController::applyFx(const CaravanFx& fx) {
  const qint64 t = now();
  if (fx.kind == QLatin1String("kill")) {
    if (fx.at) {
      // Only a kill near the own position flashes the screen, but each one with a place gets an
      // effect there. The list drops its oldest entries beyond kKillFxKept.
      if (myPos.dist(*fx.at) < kCvKillFlashReach) killFlashUntilMs_ = t + kKillFlashMs;
      killFx_.append(CvKillFx{*fx.at, fx.victim, t});
      while (killFx_.size() > kKillFxKept) killFx_.removeFirst();
    }
  } else if (fx.kind == QLatin1String("meeting")) {
    flash(QStringLiteral("cv_banner_meeting"));
  } else if (fx.kind == QLatin1String("eject")) {
    ejectWho_ = fx.who;
    // With confirmEjects off the role is left empty, so the page has none to reveal.
    ejectRole_ = view_.config.confirmEjects ? fx.role : QString();
    ejectUntilMs_ = t + kEjectMs;
  } else if (fx.kind == QLatin1String("sabotage")) {
    flash(QStringLiteral("cv_banner_sabotage"));
  } else if (fx.kind == QLatin1String("fixed")) {
    flash(QStringLiteral("cv_banner_fixed"));
  }
  notify();
}

void CaravanController::flash(const QString& key) {
  bannerKey_ = key;
  bannerUntilMs_ = now() + kBannerMs;
}

void CaravanController::expireKillFx() {
  const qint64 t = now();
  killFx_.removeIf([t](const CvKillFx& fx) { return t - fx.startMs > kKillFxMs; });
}

void CaravanController::pumpPos() {
  if (disposed() || view_.phase == QLatin1String("lobby") || vented_) return;
  const CvPose pose{myPos.x, myPos.y, myDir, moving, false};
  // A moving player is sent on each tick. After a stop the first still pose always goes out,
  // because the last sent one was moving, and then silence follows. The comparison is with the
  // last pose sent, not the last tick: from x = 100.0, 100.3 is held back, but a further creep to
  // 100.6 is sent. A turn on the spot alone sends nothing.
  if (lastSentPose_ && !pose.moving && !lastSentPose_->moving && std::abs(lastSentPose_->x - pose.x) < kCvStillStep &&
      std::abs(lastSentPose_->y - pose.y) < kCvStillStep) {
    return;
  }
  lastSentPose_ = pose;
  sendOp({{QStringLiteral("op"), QStringLiteral("pos")},
          {QStringLiteral("x"), pose.x},
          {QStringLiteral("y"), pose.y},
          {QStringLiteral("dir"), myDir}});
}

void CaravanController::sendOp(const json::Fields& fields) { sendFields(fields); }

// --- Lobby ---

QStringList CaravanController::present() const {
  QStringList names(view_.joined.begin(), view_.joined.end());
  std::sort(names.begin(), names.end());
  return names;
}

bool CaravanController::canStart() const {
  return view_.phase == QLatin1String("lobby") && view_.joined.size() >= 3;
}

void CaravanController::joinLobby() { sendOp({{QStringLiteral("op"), QStringLiteral("join")}}); }

void CaravanController::leaveLobby() { sendOp({{QStringLiteral("op"), QStringLiteral("leave")}}); }

void CaravanController::requestStart() {
  // An ordered object keeps the keys as inserted, with "op" first; the config is nested JSON, so
  // the frame is dumped here instead of going through sendOp.
  nlohmann::ordered_json frame = nlohmann::ordered_json::object();
  frame["op"] = "start";
  frame["config"] = lobbyConfig_.toJson();
  socket().sendText(QByteArray::fromStdString(frame.dump()));
}

void CaravanController::requestReset() { sendOp({{QStringLiteral("op"), QStringLiteral("reset")}}); }

void CaravanController::setLobbyConfig(const CaravanConfig& config) {
  lobbyConfig_ = config;
  notify();
}

// --- Rules ---

bool CaravanController::amAlive() const {
  // Nobody can be dead before the game starts, so the alive list is not consulted in the lobby.
  if (view_.phase == QLatin1String("lobby")) return true;
  const QString self = me();
  return std::any_of(view_.alive.begin(), view_.alive.end(), [&](const QString& n) { return sameGameUser(n, self); });
}

std::optional<QString> CaravanController::killTarget() const {
  if (!amTraitor() || !amAlive() || vented_ || !inPlay() || killCdRemainingMs() > 0) return std::nullopt;
  const QString self = me();
  QList<CvKillCandidate> candidates;
  candidates.reserve(remote_.size());
  for (const auto& [id, pose] : remote_) {
    const bool living =
        std::any_of(view_.alive.begin(), view_.alive.end(), [&](const QString& n) { return sameGameUser(n, id); });
    // Players who are dead or in a vent are still listed, with the flag false, and cvKillTarget
    // chooses from the whole list.
    candidates.append({id, pose.at(), !sameGameUser(id, self) && !pose.vented && living});
  }
  return cvKillTarget(myPos, candidates);
}

qint64 CaravanController::killCdRemainingMs() const {
  // With the kill ready at 30000 and the clock at 12000 this gives 18000; once the moment has
  // passed it stays 0 and does not go negative.
  return std::clamp<qint64>(killReadyAtMs_ - now(), 0, kCvCooldownMost);
}

bool CaravanController::canReport() const {
  if (!amAlive() || !inPlay()) return false;
  return std::any_of(bodies_.begin(), bodies_.end(),
                     [&](const CvBody& b) { return myPos.dist(b.at) <= kCvReportReach; });
}

// Looks up a per-player count by the exact name first, then by the first key that sameGameUser
// accepts, as the service may write the name in another case.
template <typename T>
std::optional<qint64> CaravanController::caseKeyCount(const T& map) const {
  const QString self = me();
  if (const std::optional<qint64> exact = map.value(self)) return exact;
  for (const auto& [key, value] : map.entries()) {
    if (sameGameUser(key, self)) return value;
  }
  return std::nullopt;
}

bool CaravanController::canEmergency() const {
  if (!amAlive() || !inPlay() || vented_) return false;
  // No entry means no use yet. With emergencyPerPlayer at 1, a count of 0 allows the call and a
  // count of 1 refuses it.
  const qint64 uses = caseKeyCount(view_.emergencyUsed).value_or(0);
  return uses < view_.config.emergencyPerPlayer && CaravanMap::nearEmergency(myPos);
}

std::optional<QString> CaravanController::taskHere() const {
  if (!amAlive() || vented_ || !inPlay()) return std::nullopt;
  return cvTaskNear(CaravanMap::active(), myPos, myTasks_, doneLocal_);
}

std::optional<QString> CaravanController::fixHere() const {
  if (amTraitor() || !amAlive() || !view_.sabotageActive()) return std::nullopt;
  return cvPanelNear(CaravanMap::active(), myPos);
}

std::optional<CvVent> CaravanController::ventHere() const {
  if (!amTraitor() || !amAlive() || vented_ || !inPlay()) return std::nullopt;
  return CaravanMap::ventNear(myPos);
}

// The lights sabotage shrinks the crew's view only: a traitor returns before it is looked at, and
// other sabotage kinds leave the factor at 1.
double CaravanController::visionRadius() const {
  if (amTraitor()) return view_.config.traitorVision;
  const bool dark = view_.sabotageActive() && view_.sabotageKind == QLatin1String("lights");
  return view_.config.crewVision * (dark ? kCvLightsFactor : 1.0);
}

void CaravanController::attemptKill(const QString& victim) {
  // The cooldown starts on sending, without waiting for the service, so killTarget offers nobody
  // from this moment on.
  killReadyAtMs_ = now() + view_.config.killCooldownMs;
  sendOp({{QStringLiteral("op"), QStringLiteral("kill")}, {QStringLiteral("victim"), victim}});
}

void CaravanController::report() { sendOp({{QStringLiteral("op"), QStringLiteral("report")}}); }

void CaravanController::emergency() { sendOp({{QStringLiteral("op"), QStringLiteral("emergency")}}); }

bool CaravanController::doTask(const QString& station) {
  if (doneLocal_.contains(station)) return true;
  if (!socket().isOpen()) {
    // A set, so winning the same station twice while the link is down still leads to one op.
    unsent_.insert(station);
    return false;
  }
  sendOp({{QStringLiteral("op"), QStringLiteral("task")}, {QStringLiteral("station"), station}});
  return true;
}

void CaravanController::markDoneOptimistic(const QString& station) {
  doneLocal_.insert(station);
  // Stored as well as shown, so that a page opened later in the same game can recall it in
  // reconcilePhase.
  CaravanDoneMemory::remember(channel(), me(), view_.roster, myTasks_, doneLocal_);
  notify();
}

void CaravanController::finishTask(const QString& station) {
  // Must come before markDoneOptimistic: doTask returns at once for a station in doneLocal_, so in
  // the other order the service would not be told.
  if (!amTraitor()) doTask(station);
  markDoneOptimistic(station);
}

void CaravanController::fix(const QString& panel) {
  sendOp({{QStringLiteral("op"), QStringLiteral("fix")}, {QStringLiteral("panel"), panel}});
}

// Enters ahead of the service's answer: vented_ silences pumpPos and the player is moved onto the
// vent straight away.
void CaravanController::enterVent() {
  const std::optional<CvVent> vent = ventHere();
  if (!vent) return;
  sendOp({{QStringLiteral("op"), QStringLiteral("vent")}, {QStringLiteral("action"), QStringLiteral("enter")}});
  vented_ = true;
  myPos = vent->pos;
  notify();
}

// Changes nothing locally; the new place comes with the next snapshot, which applySnap adopts
// while the player is vented.
void CaravanController::hopVent() {
  sendOp({{QStringLiteral("op"), QStringLiteral("vent")}, {QStringLiteral("action"), QStringLiteral("hop")}});
}

void CaravanController::exitVent() {
  sendOp({{QStringLiteral("op"), QStringLiteral("vent")}, {QStringLiteral("action"), QStringLiteral("exit")}});
  // Lets pumpPos send positions again from its next tick.
  vented_ = false;
  notify();
}

void CaravanController::sabotage(const QString& kind) {
  sendOp({{QStringLiteral("op"), QStringLiteral("sabotage")}, {QStringLiteral("kind"), kind}});
}

void CaravanController::vote(const QString& target) {
  sendOp({{QStringLiteral("op"), QStringLiteral("vote")}, {QStringLiteral("target"), target}});
}

}  // namespace tavrune
