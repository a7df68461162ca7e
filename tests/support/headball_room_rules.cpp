#include "support/headball_room_rules.h"

#include "core/game_ui/game_room_people.h"
#include "core/json/json_read.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace tavrune::testing {

namespace {

constexpr double kStartX[2] = {308, 1092};
constexpr double kBallStartX = 700;
constexpr double kBallStartY = 240;
// The boot: in front of the body, below the head.
constexpr double kBootAhead = 40;
constexpr double kBootBelow = 90;
constexpr double kBootReach = 34;
constexpr double kKickSpeedX = 900;
constexpr double kKickSpeedY = -650;
constexpr double kMaxBallSpeed = 1800;

QJsonObject op(const char* name) { return QJsonObject{{QStringLiteral("op"), QString::fromLatin1(name)}}; }

}  // namespace

HeadballRoomRules::HeadballRoomRules(GameRoomEnv env) : env_(std::move(env)) {}

int HeadballRoomRules::seatOf(const QString& user) const {
  if (!seated_ || user.isEmpty()) return -1;
  for (int i = 0; i < 2; ++i) {
    if (sameGameUser(seats_[i].id, user)) return i;
  }
  return -1;
}

QStringList HeadballRoomRules::players() const {
  return seated_ ? QStringList{seats_[0].id, seats_[1].id} : QStringList{};
}

GameRules::Verdict HeadballRoomRules::apply(const QString& user, const QJsonObject& frame) {
  const QString what = frame.value(QLatin1String("op")).toString();
  if (lobbyFrame(joined_, user, what)) return Verdict::ok();
  if (what == QLatin1String("challenge")) return challenge(user, frame.value(QLatin1String("target")).toString());
  if (what == QLatin1String("accept")) {
    if (phase_ != QLatin1String("lobby") || !sameGameUser(chTo_, user)) return Verdict::refuse(QStringLiteral("no challenge to accept"));
    startMatch({roomNameIn(joined_, chFrom_), roomNameIn(joined_, chTo_)});
    return Verdict::ok();
  }
  if (what == QLatin1String("decline")) {
    if (!sameGameUser(chTo_, user) && !sameGameUser(chFrom_, user)) return Verdict::refuse(QStringLiteral("not in the challenge"));
    chFrom_.clear();
    chTo_.clear();
    return Verdict::ok();
  }
  if (what == QLatin1String("reset")) {
    if (seatOf(user) < 0) return Verdict::refuse(QStringLiteral("only a player starts a new game"));
    startMatch({seats_[0].id, seats_[1].id});
    return Verdict::ok();
  }
  if (what == QLatin1String("input")) return input(user, frame);
  return Verdict::refuse(QStringLiteral("unknown op"));
}

GameRules::Verdict HeadballRoomRules::challenge(const QString& user, const QString& target) {
  if (phase_ != QLatin1String("lobby")) return Verdict::refuse(QStringLiteral("not in the lobby"));
  if (!chFrom_.isEmpty()) return Verdict::refuse(QStringLiteral("a challenge is open"));
  const QString to = roomNameIn(joined_, target);
  if (to.isEmpty() || sameGameUser(to, user) || roomIndexOf(joined_, user) < 0)
    return Verdict::refuse(QStringLiteral("no such member"));
  chFrom_ = roomNameIn(joined_, user);
  chTo_ = to;
  return Verdict::ok();
}

GameRules::Verdict HeadballRoomRules::input(const QString& user, const QJsonObject& frame) {
  const int at = seatOf(user);
  if (at < 0 || phase_ != QLatin1String("play")) return Verdict::refuse(QStringLiteral("not playing"));
  const QJsonValue move = frame.value(QLatin1String("move"));
  if (!move.isDouble()) return Verdict::refuse(QStringLiteral("no move"));
  Seat& seat = seats_[at];
  seat.move = std::clamp(static_cast<int>(move.toDouble()), -1, 1);
  if (seat.move != 0) seat.dir = seat.move;
  // The kick-off pause holds everyone: what is pressed then is dropped.
  if (freezeSteps_ > 0) return Verdict::ok();
  if (json::isTrue(frame.value(QLatin1String("jump")))) seat.jump = true;
  if (json::isTrue(frame.value(QLatin1String("kick"))) && seat.kickSteps == 0) seat.kickSteps = kKickSteps;
  return Verdict::ok();
}

void HeadballRoomRules::startMatch(const QStringList& ids) {
  seated_ = true;
  for (int i = 0; i < 2; ++i) seats_[i] = Seat{ids.value(i), {}, 0, i == 0 ? 1 : -1, false, 0};
  scores_ = {0, 0};
  winner_.clear();
  chFrom_.clear();
  chTo_.clear();
  phase_ = QStringLiteral("play");
  kickOff();
}

void HeadballRoomRules::kickOff() {
  for (int i = 0; i < 2; ++i) {
    Seat& s = seats_[i];
    s.body = HbBody{kStartX[i], hb::kGroundY, 0, true};
    s.jump = false;
    s.kickSteps = 0;
    s.dir = i == 0 ? 1 : -1;
  }
  ballX_ = kBallStartX;
  ballY_ = kBallStartY;
  ballVx_ = 0;
  ballVy_ = 0;
  freezeSteps_ = kFreezeSteps;
}

void HeadballRoomRules::tick() {
  for (int i = 0; i < kStepsPerState && phase_ == QLatin1String("play"); ++i) step();
}

void HeadballRoomRules::step() {
  if (phase_ != QLatin1String("play")) return;
  if (freezeSteps_ > 0) {
    --freezeSteps_;
    return;
  }
  for (int i = 0; i < 2; ++i) {
    Seat& s = seats_[i];
    s.body = hbPlayerStep(s.body, s.move, s.jump, kStep, i);
    s.jump = false;
  }
  moveBall();
  for (int i = 0; i < 2; ++i) {
    headContact(seats_[i], i);
    if (seats_[i].kickSteps > 0) bootContact(seats_[i]);
  }
  crossbarContact(0, hb::kGoalDepth);
  crossbarContact(hb::kFieldWidth - hb::kGoalDepth, hb::kFieldWidth);
  // A head meets a ball on the grass above its centre and presses it
  // downward; the grass holds it up.
  if (ballY_ > kBallFloor) {
    ballY_ = kBallFloor;
    ballVy_ = std::min(ballVy_, 0.0);
  }
  for (Seat& s : seats_) s.kickSteps = std::max(0, s.kickSteps - 1);
  checkGoal();
}

void HeadballRoomRules::moveBall() {
  const double r = hb::kBallRadius;
  ballVy_ += kBallGravity * kStep;
  ballX_ += ballVx_ * kStep;
  ballY_ += ballVy_ * kStep;
  if (ballY_ >= kBallFloor) {
    ballY_ = kBallFloor;
    ballVy_ = std::abs(ballVy_) < 60 ? 0 : -ballVy_ * kBounce;
    ballVx_ *= 0.985;  // the grass
  }
  if (ballY_ <= r) {
    ballY_ = r;
    ballVy_ = std::abs(ballVy_) * kBounce;
  }
  if (ballX_ <= r) {
    ballX_ = r;
    ballVx_ = std::abs(ballVx_) * kBounce;
  }
  if (ballX_ >= hb::kFieldWidth - r) {
    ballX_ = hb::kFieldWidth - r;
    ballVx_ = -std::abs(ballVx_) * kBounce;
  }
}

// Ball and head are two circles; the ball leaves along the line of centres
// with the head's own speed added, and never ends inside the head.
void HeadballRoomRules::headContact(const Seat& seat, int index) {
  Q_UNUSED(index)
  const double dx = ballX_ - seat.body.x;
  const double dy = ballY_ - seat.body.y;
  const double reach = hb::kHeadRadius + hb::kBallRadius;
  const double d = std::hypot(dx, dy);
  if (d >= reach) return;
  const double nx = d > 1e-9 ? dx / d : 0;
  const double ny = d > 1e-9 ? dy / d : -1;
  ballX_ = seat.body.x + nx * reach;
  ballY_ = seat.body.y + ny * reach;
  const double headVx = seat.move * hb::kRunSpeed;
  const double headVy = seat.body.grounded ? 0 : seat.body.vy;
  const double relVx = ballVx_ - headVx;
  const double relVy = ballVy_ - headVy;
  const double along = relVx * nx + relVy * ny;
  if (along < 0) {
    ballVx_ -= (1 + kHeadBounce) * along * nx;
    ballVy_ -= (1 + kHeadBounce) * along * ny;
  }
  const double speed = std::hypot(ballVx_, ballVy_);
  if (speed > kMaxBallSpeed) {
    ballVx_ *= kMaxBallSpeed / speed;
    ballVy_ *= kMaxBallSpeed / speed;
  }
}

void HeadballRoomRules::bootContact(const Seat& seat) {
  const double footX = seat.body.x + seat.dir * kBootAhead;
  const double footY = seat.body.y + kBootBelow;
  if (std::hypot(ballX_ - footX, ballY_ - footY) > kBootReach + hb::kBallRadius) return;
  ballVx_ = seat.dir * kKickSpeedX;
  ballVy_ = kKickSpeedY;
}

// The crossbar as a box the ball bounces off on whichever side it meets.
void HeadballRoomRules::crossbarContact(double left, double right) {
  const double r = hb::kBallRadius;
  const double cx = std::clamp(ballX_, left, right);
  const double cy = std::clamp(ballY_, hb::kCrossbarTop, hb::kCrossbarBottom);
  const double dx = ballX_ - cx;
  const double dy = ballY_ - cy;
  const double d = std::hypot(dx, dy);
  if (d >= r || d < 1e-9) return;
  const double nx = dx / d;
  const double ny = dy / d;
  ballX_ = cx + nx * r;
  ballY_ = cy + ny * r;
  const double along = ballVx_ * nx + ballVy_ * ny;
  if (along < 0) {
    ballVx_ -= (1 + kBounce) * along * nx;
    ballVy_ -= (1 + kBounce) * along * ny;
  }
}

// A goal: the whole ball inside a goal mouth, below the crossbar.
void HeadballRoomRules::checkGoal() {
  const double r = hb::kBallRadius;
  if (ballY_ - r < hb::kCrossbarBottom) return;
  int scorer = -1;
  if (ballX_ + r <= hb::kGoalDepth) scorer = 1;
  if (ballX_ - r >= hb::kFieldWidth - hb::kGoalDepth) scorer = 0;
  if (scorer < 0) return;
  ++scores_[scorer];
  if (scores_[scorer] >= kTarget) {
    winner_ = seats_[scorer].id;
    phase_ = QStringLiteral("end");
    freezeSteps_ = 0;
    return;
  }
  kickOff();
}

void HeadballRoomRules::placeBall(double x, double y, double vx, double vy) {
  ballX_ = x;
  ballY_ = y;
  ballVx_ = vx;
  ballVy_ = vy;
}

void HeadballRoomRules::placeSeat(int seat, const HbBody& body) { seats_[seat].body = body; }

QJsonObject HeadballRoomRules::view(const QString& viewer) const {
  Q_UNUSED(viewer)
  QJsonArray players;
  if (seated_) {
    for (const Seat& s : seats_) {
      players.append(QJsonObject{{"id", s.id},
                                 {"x", s.body.x},
                                 {"y", s.body.y},
                                 {"dir", s.dir},
                                 {"kicking", s.kickSteps > 0},
                                 {"grounded", s.body.grounded}});
    }
  }
  return QJsonObject{{"phase", phase_},
                     {"joined", QJsonArray::fromStringList(joined_)},
                     {"players", players},
                     {"ball", QJsonObject{{"x", ballX_}, {"y", ballY_}}},
                     {"scores", QJsonArray{scores_[0], scores_[1]}},
                     {"freeze", freezeSteps_ > 0},
                     {"target", kTarget},
                     {"winner", winner_},
                     {"chFrom", chFrom_},
                     {"chTo", chTo_}};
}

// The stand-in chases the ball from its own side of it, heads it when it
// drops near, and kicks when it is at its feet.
std::optional<QJsonObject> HeadballRoomRules::botAction(const QString& bot) const {
  if (phase_ == QLatin1String("lobby")) {
    if (sameGameUser(chTo_, bot)) return op("accept");
    return std::nullopt;
  }
  const int at = seatOf(bot);
  if (at < 0 || phase_ != QLatin1String("play") || freezeSteps_ > 0) return std::nullopt;
  const Seat& me = seats_[at];
  // Stand between the ball and the own goal: seat 0 defends the left one.
  const double behind = at == 0 ? -50 : 50;
  const double aim = std::clamp(ballX_ + behind, hbSeatMinX(at), hbSeatMaxX(at));
  const int move = std::abs(aim - me.body.x) < 12 ? 0 : aim > me.body.x ? 1 : -1;
  const bool near = std::abs(ballX_ - me.body.x) < 120;
  if (near && me.kickSteps == 0 && ballY_ > me.body.y + 20) {
    QJsonObject kick = op("input");
    kick.insert(QStringLiteral("move"), move);
    kick.insert(QStringLiteral("kick"), true);
    return kick;
  }
  if (near && me.body.grounded && !me.jump && ballY_ < me.body.y - 120 && ballVy_ > 0) {
    QJsonObject jump = op("input");
    jump.insert(QStringLiteral("move"), move);
    jump.insert(QStringLiteral("jump"), true);
    return jump;
  }
  if (move == me.move) return std::nullopt;
  QJsonObject input = op("input");
  input.insert(QStringLiteral("move"), move);
  return input;
}

}  // namespace tavrune::testing
