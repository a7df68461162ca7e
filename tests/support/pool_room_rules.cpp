/*
 * Runs a two-player pool game from lobby challenge to winner, with apply() sending each frame to
 * its handler by op. A shot goes through PoolTablePhysics::strike(), which moves balls_ in place;
 * referee() then reads the returned run to settle foul, groups, turn or winner, and armClock()
 * sets the times for the next turn. That order matters, because referee() needs balls_ as the shot
 * left them but groups_ and breakShot_ as they were before it. readyAtMs_ and shotDeadlineMs_ are
 * shared by deadlineMs(), deadlinePassed() and botAction(), while shot frames wait in effects_
 * until takeEffects() collects them.
 */
#include "support/pool_room_rules.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

#include "core/game_ui/game_room_people.h"
#include "core/time/clock.h"
#include "features/games/pool/domain/pool_aim.h"
#include "features/games/pool/domain/pool_state.h"
#include "features/games/pool/domain/pool_table.h"

namespace tavrune::testing {

namespace {

constexpr QPointF kHeadSpot(500, 500);
constexpr QPointF kFootSpot(1500, 500);
constexpr double kRackGap = 44.1;

QJsonObject poolOp(const char* name) { return QJsonObject{{QStringLiteral("op"), QString::fromLatin1(name)}}; }

// Balls 0 and 8 belong to no group and give an empty string. A player without a group also has an
// empty one, so callers test for that before comparing, or the black would count as theirs.
QString poolGroupOfBall(int id) {
  if (id >= 1 && id <= 7) return QStringLiteral("solid");
  if (id >= 9 && id <= 15) return QStringLiteral("stripe");
  return {};
}

QString poolOtherGroup(const QString& group) {
  return group == QLatin1String("solid") ? QStringLiteral("stripe") : QStringLiteral("solid");
}

QJsonArray poolPositions(const QList<PoolSimBall>& balls) {
  QJsonArray out;
  for (const PoolSimBall& b : balls) out.append(QJsonObject{{"id", b.id}, {"x", b.x}, {"y", b.y}});
  return out;
}

qint64 poolNow() { return Clock::instance().nowMs(); }

}  // namespace

PoolRoomRules::PoolRoomRules(GameRoomEnv env) : env_(std::move(env)), balls_(rack()) {}

QList<PoolSimBall> PoolRoomRules::rack() {
  // Each row is read only up to its own length, so the zeros that fill the short rows never become
  // balls. Rows stand 44.1 * sqrt(3) / 2, about 38.19, apart; the last one runs from y 411.8 to
  // 588.2.
  static const int kRows[5][5] = {{1}, {9, 2}, {10, 8, 3}, {11, 4, 13, 5}, {6, 12, 14, 7, 15}};
  QList<PoolSimBall> out{PoolSimBall{0, kHeadSpot.x(), kHeadSpot.y()}};
  const double across = kRackGap * std::sqrt(3.0) / 2;
  for (int row = 0; row < 5; ++row) {
    for (int k = 0; k <= row; ++k) {
      out.append(PoolSimBall{kRows[row][k], kFootSpot.x() + row * across, kFootSpot.y() + (k - row / 2.0) * kRackGap});
    }
  }
  std::sort(out.begin(), out.end(), [](const PoolSimBall& a, const PoolSimBall& b) { return a.id < b.id; });
  return out;
}

bool PoolRoomRules::isPlayer(const QString& user) const { return !user.isEmpty() && gameUsersHold(players_, user); }

// Falls back to the user when no other player is listed, so handing over the turn then leaves it
// where it was.
QString PoolRoomRules::opponentOf(const QString& user) const {
  for (const QString& p : players_) {
    if (!sameGameUser(p, user)) return p;
  }
  return user;
}

QString PoolRoomRules::groupOf(const QString& user) const {
  for (auto it = groups_.cbegin(); it != groups_.cend(); ++it) {
    if (sameGameUser(it.key(), user)) return it.value();
  }
  return {};
}

// The pointer leads into balls_ itself, so it must not be kept across an assignment to the list,
// such as the new rack in startGame().
PoolSimBall* PoolRoomRules::ball(int id) {
  for (PoolSimBall& b : balls_) {
    if (b.id == id) return &b;
  }
  return nullptr;
}

const PoolSimBall* PoolRoomRules::ball(int id) const { return const_cast<PoolRoomRules*>(this)->ball(id); }

// An empty group is never cleared, which keeps the black off limits to a player who has no group
// yet.
bool PoolRoomRules::groupCleared(const QString& group) const {
  if (group.isEmpty()) return false;
  return std::all_of(balls_.begin(), balls_.end(),
                     [&](const PoolSimBall& b) { return poolGroupOfBall(b.id) != group || b.pocketed; });
}

GameRules::Verdict PoolRoomRules::apply(const QString& user, const QJsonObject& frame) {
  const QString what = frame.value(QLatin1String("op")).toString();
  if (lobbyFrame(joined_, user, what)) return Verdict::ok();
  if (what == QLatin1String("challenge")) return challenge(user, frame.value(QLatin1String("target")).toString());
  if (what == QLatin1String("accept")) {
    if (phase_ != QLatin1String("lobby") || !sameGameUser(chTo_, user))
      return Verdict::refuse(QStringLiteral("no challenge to accept"));
    // The challenger is put first, and startGame() gives the first id the turn, so the challenger
    // breaks.
    startGame({roomNameIn(joined_, chFrom_), roomNameIn(joined_, chTo_)});
    return Verdict::ok();
  }
  if (what == QLatin1String("decline")) {
    // Either side may end the challenge: the challenged player turns it down or the challenger
    // withdraws it.
    if (!sameGameUser(chTo_, user) && !sameGameUser(chFrom_, user))
      return Verdict::refuse(QStringLiteral("not in the challenge"));
    chFrom_.clear();
    chTo_.clear();
    return Verdict::ok();
  }
  if (what == QLatin1String("reset")) {
    if (!isPlayer(user)) return Verdict::refuse(QStringLiteral("only a player starts a new game"));
    // Works in any phase once there are players, and keeps their order, so the same player breaks
    // again.
    startGame(players_);
    return Verdict::ok();
  }
  if (what == QLatin1String("shot")) return shot(user, frame);
  if (what == QLatin1String("placecue")) return placeCue(user, frame);
  return Verdict::refuse(QStringLiteral("unknown op"));
}

GameRules::Verdict PoolRoomRules::challenge(const QString& user, const QString& target) {
  if (phase_ != QLatin1String("lobby")) return Verdict::refuse(QStringLiteral("not in the lobby"));
  // A non-empty chFrom_ marks an open challenge, so only one can stand at a time until it is
  // declined or a game starts.
  if (!chFrom_.isEmpty()) return Verdict::refuse(QStringLiteral("a challenge is open"));
  const QString to = roomNameIn(joined_, target);
  if (to.isEmpty() || sameGameUser(to, user) || roomIndexOf(joined_, user) < 0)
    return Verdict::refuse(QStringLiteral("no such member"));
  chFrom_ = roomNameIn(joined_, user);
  chTo_ = to;
  return Verdict::ok();
}

void PoolRoomRules::startGame(const QStringList& ids) {
  players_ = ids;
  turn_ = ids.value(0);
  groups_.clear();
  inHand_ = false;
  breakShot_ = true;
  winner_.clear();
  foul_.clear();
  chFrom_.clear();
  chTo_.clear();
  balls_ = rack();
  lastRun_ = {};
  phase_ = QStringLiteral("play");
  armClock(0);
}

// Playback time delays both the ready time and the shot clock. With 3,300 ms of playback the table
// is ready after 3,900 ms and the deadline falls at 33,900 ms; with none, the settle time is
// dropped and the 30 s start at once.
void PoolRoomRules::armClock(qint64 playbackMs) {
  readyAtMs_ = poolNow() + playbackMs + (playbackMs > 0 ? kSettleMs : 0);
  shotDeadlineMs_ = readyAtMs_ + kShotClockMs;
}

GameRules::Verdict PoolRoomRules::shot(const QString& user, const QJsonObject& frame) {
  if (phase_ != QLatin1String("play") || !sameGameUser(turn_, user))
    return Verdict::refuse(QStringLiteral("not your turn"));
  const QJsonValue angle = frame.value(QLatin1String("angle"));
  const QJsonValue power = frame.value(QLatin1String("power"));
  // The finite check matters for the angle: its sine and cosine in strike() would otherwise turn
  // the cue ball's velocity into NaN.
  if (!angle.isDouble() || !power.isDouble() || !std::isfinite(angle.toDouble()) || !std::isfinite(power.toDouble()))
    return Verdict::refuse(QStringLiteral("no angle or power"));
  if (power.toDouble() <= 0) return Verdict::refuse(QStringLiteral("no power"));
  const PoolSimBall* cue = ball(0);
  if (!cue || cue->pocketed) return Verdict::refuse(QStringLiteral("the cue ball is not on the table"));
  lastRun_ = PoolTablePhysics::strike(balls_, angle.toDouble(), std::min(power.toDouble(), 1.0));
  QJsonArray frames;
  for (const QList<PoolSimBall>& f : lastRun_.frames) frames.append(poolPositions(f));
  effects_.append(Effect{true, {}, QJsonObject{{"t", "shot"}, {"frames", frames}}});
  // The name as listed in players_ is passed on, since it may become a key of groups_ or the
  // winner.
  referee(roomNameIn(players_, user), lastRun_);
  armClock(static_cast<qint64>(lastRun_.frames.size()) * 33);
  return Verdict::ok();
}

void PoolRoomRules::referee(const QString& shooter, const PoolShotRun& run) {
  const QString mine = groupOf(shooter);
  // balls_ already shows the table after the shot, so the state before it is rebuilt: the group is
  // down now and none of it fell in this run. If the last solid and the black drop together, this
  // is false and the black loses.
  const bool clearedBefore = groupCleared(mine) && !std::any_of(run.pocketed.begin(), run.pocketed.end(),
                                                                [&](int id) { return poolGroupOfBall(id) == mine; });
  const bool wasBreak = breakShot_;
  breakShot_ = false;
  QString kind;
  const bool scratch = run.pocketed.contains(0);
  // The first matching foul is the one reported, so a scratch hides all the others. On the break
  // any ball may be hit first; later an open table forbids only the black, and a cleared group
  // allows only the black.
  if (scratch) {
    kind = QStringLiteral("scratch");
  } else if (run.firstHit < 0) {
    kind = QStringLiteral("no_contact");
  } else if (!wasBreak && (mine.isEmpty()  ? run.firstHit == 8
                           : clearedBefore ? run.firstHit != 8
                                           : !poolBallIsMine(mine, run.firstHit))) {
    kind = QStringLiteral("wrong_first");
  } else if (run.pocketed.isEmpty() && !run.railAfterContact) {
    kind = QStringLiteral("no_rail");
  }

  if (run.pocketed.contains(8)) {
    if (wasBreak) {
      // A black potted on the break goes back on the table and the game continues. It is left out
      // of objects below, so by itself it does not keep the turn.
      respot(8, kFootSpot);
    } else {
      // The black wins only on a shot without a foul and with the group down beforehand. The
      // return skips the handover, so turn_ stays put and a cue ball potted along with the black
      // is not respotted.
      winner_ = kind.isEmpty() && clearedBefore ? shooter : opponentOf(shooter);
      phase_ = QStringLiteral("end");
      foul_ = kind;
      inHand_ = false;
      return;
    }
  }

  QList<int> objects;
  for (int id : run.pocketed) {
    if (id != 0 && id != 8) objects.append(id);
  }
  // Balls are listed in the order they fell, so the first one decides: 11 and then 2 gives the
  // shooter stripes. A break or a foul assigns nothing.
  if (kind.isEmpty() && !wasBreak && groups_.isEmpty() && !objects.isEmpty()) {
    const QString first = poolGroupOfBall(objects.first());
    groups_.insert(shooter, first);
    groups_.insert(opponentOf(shooter), poolOtherGroup(first));
  }
  if (!kind.isEmpty()) {
    foulAndHandOver(kind);
    return;
  }
  foul_.clear();
  inHand_ = false;
  // Read again because the groups may have been assigned just above, which leaves mine out of
  // date.
  const QString group = groupOf(shooter);
  const bool potted = std::any_of(objects.begin(), objects.end(),
                                  [&](int id) { return group.isEmpty() || poolGroupOfBall(id) == group; });
  if (!potted) turn_ = opponentOf(shooter);
}

void PoolRoomRules::foulAndHandOver(const QString& kind) {
  foul_ = kind;
  // Starts from turn_ and not from a shooter, so a timeout, where no shot was played, uses the
  // same path.
  turn_ = opponentOf(turn_);
  inHand_ = true;
  // The cue ball comes back to the head spot; its holder may move it.
  PoolSimBall* cue = ball(0);
  if (cue && cue->pocketed) respot(0, kHeadSpot);
}

void PoolRoomRules::respot(int id, QPointF spot) {
  PoolSimBall* b = ball(id);
  if (!b) return;
  b->pocketed = true;  // not in its own way
  QPointF p = spot;
  // Slides the ball toward smaller x in steps of 4 until it fits, for at most 200 steps or 800
  // units, so from 1500 no further than 700.
  for (int step = 0; step < 200 && !placeFree(p); ++step) p.rx() -= 4;
  b->x = p.x();
  b->y = p.y();
  b->vx = b->vy = 0;
  b->pocketed = false;
}

bool PoolRoomRules::placeFree(QPointF p) const {
  const double r = pool::kBallRadius;
  if (p.x() < r || p.x() > pool::kClothWidth - r || p.y() < r || p.y() > pool::kClothHeight - r) return false;
  if (PoolTablePhysics::inPocket(p)) return false;
  for (const PoolSimBall& b : balls_) {
    // The cue ball is skipped so that its old position does not block a small move by placeCue().
    if (b.pocketed || b.id == 0) continue;
    if (std::hypot(b.x - p.x(), b.y - p.y()) < pool::kContact) return false;
  }
  return true;
}

GameRules::Verdict PoolRoomRules::placeCue(const QString& user, const QJsonObject& frame) {
  if (phase_ != QLatin1String("play") || !sameGameUser(turn_, user))
    return Verdict::refuse(QStringLiteral("not your turn"));
  // inHand_ stays set after a placement and is settled by the next shot, so the cue ball may be
  // moved repeatedly. The shot clock is not restarted by this.
  if (!inHand_) return Verdict::refuse(QStringLiteral("the cue ball is not in hand"));
  const QJsonValue x = frame.value(QLatin1String("x"));
  const QJsonValue y = frame.value(QLatin1String("y"));
  if (!x.isDouble() || !y.isDouble() || !std::isfinite(x.toDouble()) || !std::isfinite(y.toDouble()))
    return Verdict::refuse(QStringLiteral("no position"));
  const QPointF p(x.toDouble(), y.toDouble());
  if (!placeFree(p)) return Verdict::refuse(QStringLiteral("no room for the cue ball there"));
  PoolSimBall* cue = ball(0);
  if (!cue) return Verdict::refuse(QStringLiteral("no cue ball"));
  cue->x = p.x();
  cue->y = p.y();
  cue->pocketed = false;
  return Verdict::ok();
}

qint64 PoolRoomRules::deadlineMs() const {
  if (phase_ != QLatin1String("play")) return 0;
  // First the end of the playback (the stand-in's cue), then the shot clock.
  return poolNow() < readyAtMs_ ? readyAtMs_ : shotDeadlineMs_;
}

void PoolRoomRules::deadlinePassed() {
  // deadlineMs() also reports the end of the playback; reaching that one changes nothing here, and
  // only the shot clock running out is a foul.
  if (phase_ != QLatin1String("play") || poolNow() < shotDeadlineMs_) return;
  foulAndHandOver(QStringLiteral("timeout"));
  armClock(0);
}

QList<GameRules::Effect> PoolRoomRules::takeEffects() {
  QList<Effect> out;
  out.swap(effects_);
  return out;
}

QJsonObject PoolRoomRules::view(const QString& viewer) const {
  Q_UNUSED(viewer)
  QJsonArray balls;
  for (const PoolSimBall& b : balls_)
    balls.append(QJsonObject{{"id", b.id}, {"x", b.x}, {"y", b.y}, {"pocketed", b.pocketed}});
  QJsonObject groups;
  for (auto it = groups_.cbegin(); it != groups_.cend(); ++it) groups.insert(it.key(), it.value());
  // deadlineMs here is always the shot clock during play, unlike deadlineMs(), which gives the end
  // of the playback first.
  return QJsonObject{{"phase", phase_},
                     {"players", QJsonArray::fromStringList(players_)},
                     {"joined", QJsonArray::fromStringList(joined_)},
                     {"turn", turn_},
                     {"groups", groups},
                     {"open", groups_.isEmpty()},
                     {"inHand", inHand_},
                     {"winner", winner_},
                     {"foul", foul_},
                     {"balls", balls},
                     {"deadlineMs", phase_ == QLatin1String("play") ? static_cast<double>(shotDeadlineMs_) : 0.0},
                     {"chFrom", chFrom_},
                     {"chTo", chTo_}};
}

// The stand-in breaks hard, then takes the pot with the straightest cut
// among its legal balls, or plays the nearest legal ball when none is open.
std::optional<QJsonObject> PoolRoomRules::botAction(const QString& bot) const {
  if (phase_ == QLatin1String("lobby")) {
    if (sameGameUser(chTo_, bot)) return poolOp("accept");
    return std::nullopt;
  }
  // Waiting for readyAtMs_ keeps the bot from shooting while the previous shot is still being
  // played back.
  if (phase_ != QLatin1String("play") || !sameGameUser(turn_, bot) || poolNow() < readyAtMs_) return std::nullopt;
  const PoolSimBall* cue = ball(0);
  if (!cue || cue->pocketed) return std::nullopt;
  const QPointF c(cue->x, cue->y);
  auto shotAt = [](double angle, double power) {
    QJsonObject s = poolOp("shot");
    s.insert(QStringLiteral("angle"), angle);
    s.insert(QStringLiteral("power"), power);
    return s;
  };
  if (breakShot_) {
    return shotAt(std::atan2(kFootSpot.y() - c.y(), kFootSpot.x() - c.x()), 1.0);
  }
  const QString mine = groupOf(bot);
  QList<const PoolSimBall*> legal;
  for (const PoolSimBall& b : balls_) {
    if (b.pocketed || b.id == 0) continue;
    // Follows the referee's first-hit rule: the black once the group is cleared, anything but the
    // black without a group, otherwise the own group.
    const bool ok = groupCleared(mine) ? b.id == 8 : mine.isEmpty() ? b.id != 8 : poolGroupOfBall(b.id) == mine;
    if (ok) legal.append(&b);
  }
  // Tells whether a ball can travel the line without touching another. Each ball is projected onto
  // the path, and those between its ends must lie at least kContact to the side: on a path from
  // (0,0) to (100,0), a ball at (50,10) has along 50 and off 10.
  auto clear = [&](QPointF from, QPointF to, int skip) {
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    if (len < 1e-6) return true;
    for (const PoolSimBall& o : balls_) {
      if (o.pocketed || o.id == 0 || o.id == skip) continue;
      const QPointF rel = QPointF(o.x, o.y) - from;
      const double along = QPointF::dotProduct(rel, d) / len;
      if (along <= 0 || along >= len) continue;
      const double off = std::abs(rel.x() * d.y() - rel.y() * d.x()) / len;
      if (off < pool::kContact) return false;
    }
    return true;
  };
  double bestScore = -1e9;
  std::optional<QJsonObject> best;
  for (const PoolSimBall* b : legal) {
    const QPointF t(b->x, b->y);
    for (const QPointF& pocket : pool::kPockets) {
      const QPointF toPocket = pocket - t;
      const double pl = std::hypot(toPocket.x(), toPocket.y());
      // The spot where the cue ball's centre must be at impact: one contact distance behind the
      // target, on the line from the pocket through it.
      const QPointF ghost = t - toPocket / pl * pool::kContact;
      const QPointF toGhost = ghost - c;
      const double gl = std::hypot(toGhost.x(), toGhost.y());
      if (gl < 1) continue;
      // The cosine between the cue ball's path and the target's: 1 is a straight shot, and the
      // 0.35 limit is about 70 degrees.
      const double cut = QPointF::dotProduct(toGhost, toPocket) / (gl * pl);
      if (cut < 0.35 || !clear(c, ghost, b->id) || !clear(t, pocket, b->id)) continue;
      // Distance counts against the angle: a cut of 0.9 over 1,600 units scores 0.7 and loses to
      // 0.8 over 400, which scores 0.75.
      const double score = cut - (gl + pl) / 8000;
      if (score <= bestScore) continue;
      bestScore = score;
      // Thin cuts pass on less speed, so the distance share is divided by the cut: 1,200 units at
      // 0.8 gives 0.3 + 0.3 / 0.8 = 0.675.
      best = shotAt(std::atan2(toGhost.y(), toGhost.x()), std::clamp(0.3 + (gl + pl) / 4000 / cut, 0.3, 0.95));
    }
  }
  if (best) return best;
  // With no pot open, the bot aims at the centre of the nearest legal ball, without checking
  // whether another stands in between.
  const PoolSimBall* nearest = nullptr;
  for (const PoolSimBall* b : legal) {
    if (!nearest || std::hypot(b->x - c.x(), b->y - c.y()) < std::hypot(nearest->x - c.x(), nearest->y - c.y()))
      nearest = b;
  }
  if (!nearest) return std::nullopt;
  return shotAt(std::atan2(nearest->y - c.y(), nearest->x - c.x()), 0.6);
}

}  // namespace tavrune::testing
