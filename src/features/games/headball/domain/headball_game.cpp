#include "features/games/headball/domain/headball_game.h"

#include "features/games/headball/domain/headball_match.h"

#include <QtCore/qnamespace.h>

#include <cmath>
#include <numbers>

namespace tavrune {

namespace {

bool isPlay(const HbState& s) { return s.phase == QLatin1String("play"); }

// Gold, white, red, blue, green.
quint32 confettiColour(int i) {
  static constexpr quint32 colours[] = {0xFFF2C14E, 0xFFFFFFFF, 0xFFE23B3B, 0xFF2E86FF, 0xFF37C871};
  return colours[i % 5];
}

bool isLeftKey(int key) { return key == Qt::Key_A || key == Qt::Key_Left; }
bool isRightKey(int key) { return key == Qt::Key_D || key == Qt::Key_Right; }
bool isJumpKey(int key) { return key == Qt::Key_Space || key == Qt::Key_W || key == Qt::Key_Up; }
bool isKickKey(int key) { return key == Qt::Key_S || key == Qt::Key_K || key == Qt::Key_Down; }

}  // namespace

HeadballGame::HeadballGame(HeadballMatch& match, quint32 seed) : match_(match), rng_(seed) {}

std::optional<QPointF> HeadballGame::seatPose(int seat) const {
  const HbState& s = match_.hbState();
  if (seat < 0 || seat > 1 || seat >= s.players.size()) return std::nullopt;
  if (seat == match_.myIndex() && poseSeeded_) return QPointF(px_, py_);
  if (seat != match_.myIndex() && shownSeeded_[seat]) return QPointF(shownX_[seat], shownY_[seat]);
  return QPointF(s.players.at(seat).x, s.players.at(seat).y);
}

void HeadballGame::update(double dt) {
  const HbState& s = match_.hbState();
  const int me = match_.myIndex();
  const HbPlayer* mine = me >= 0 && me < s.players.size() ? &s.players.at(me) : nullptr;

  if (!poseSeeded_ && mine) {
    px_ = mine->x;
    py_ = mine->y;
    poseSeeded_ = true;
  }
  if (!ballSeeded_) {
    ballX_ = s.ballX;
    ballY_ = s.ballY;
    ballSeeded_ = true;
  }
  if (mine) {
    if (isPlay(s)) {
      predictOwn(dt);
    } else {
      px_ = mine->x;
      py_ = mine->y;
    }
  }

  const double k = 1 - std::pow(kOtherSeatBase, dt);
  const double b = 1 - std::exp(-dt / kBallTimeConstant);
  const double oldBallX = ballX_;
  ballX_ += (s.ballX - ballX_) * b;
  ballY_ += (s.ballY - ballY_) * b;
  for (int i = 0; i < 2; ++i) {
    if (s.players.size() < i + 1) {
      shownSeeded_[i] = false;
      continue;
    }
    if (i == me) continue;
    const HbPlayer& p = s.players.at(i);
    if (shownSeeded_[i]) {
      shownX_[i] += (p.x - shownX_[i]) * k;
      shownY_[i] += (p.y - shownY_[i]) * k;
    } else {
      shownX_[i] = p.x;
      shownY_[i] = p.y;
      shownSeeded_[i] = true;
    }
  }
  ballSpin_ += (ballX_ - oldBallX) / hb::kBallRadius;
  trail_.append(QPointF(ballX_, ballY_));
  while (trail_.size() > kTrailLength) trail_.removeFirst();

  for (int i = 0; i < 2; ++i) {
    const bool kicking = i < s.players.size() && s.players.at(i).kicking;
    if (kicking && !wasKicking_[i] && i != me) kickAnim_[i] = 1;
    wasKicking_[i] = kicking;
    if (kickAnim_[i] > 0) kickAnim_[i] = std::max(0.0, kickAnim_[i] - dt / kKickSeconds);
  }

  if (isPlay(s)) {
    const int total = s.scoreOf(0) + s.scoreOf(1);
    if (!goalsPrimed_) {
      goalsPrimed_ = true;
    } else if (goalTotal_ < total) {
      spawnConfetti(QPointF(s.ballX, s.ballY));
    }
    goalTotal_ = total;
  } else {
    goalsPrimed_ = false;
  }

  for (HbConfetti& c : confetti_) {
    c.vy += kConfettiGravity * dt;
    c.x += c.vx * dt;
    c.y += c.vy * dt;
    c.angle += c.spin * dt;
    c.life -= dt;
  }
  confetti_.removeIf([](const HbConfetti& c) { return c.life <= 0 || c.y > kConfettiFloor; });
}

void HeadballGame::predictOwn(double dt) {
  const HbState& s = match_.hbState();
  const int me = match_.myIndex();
  const HbPlayer& mine = s.players.at(me);
  if (s.freeze) {
    px_ = mine.x;
    py_ = mine.y;
    vy_ = 0;
    grounded_ = true;
    jumpRequested_ = false;
    return;
  }
  const HbBody stepped = hbPlayerStep(HbBody{px_, py_, vy_, grounded_}, move_, jumpRequested_, dt, me);
  jumpRequested_ = false;
  vy_ = stepped.vy;
  grounded_ = stepped.grounded;
  const double ex = mine.x - stepped.x;
  const double ey = mine.y - stepped.y;
  if (std::abs(ex) > kSnapDistance || std::abs(ey) > kSnapDistance) {
    px_ = mine.x;
    py_ = mine.y;
  } else {
    px_ = stepped.x + kCorrection * ex;
    py_ = stepped.y + kCorrection * ey;
  }
}

bool HeadballGame::onKeyEvent(KeyKind kind, int key, const QSet<int>& held) {
  keys_ = held;
  bool left = false;
  bool right = false;
  for (int k : held) {
    left = left || isLeftKey(k);
    right = right || isRightKey(k);
  }
  const int move = right && !left ? 1 : left && !right ? -1 : 0;
  if (move != move_) pressMove(move);
  if (kind == KeyKind::Down && isJumpKey(key) && grounded_) requestJump();
  if (kind == KeyKind::Down && isKickKey(key)) requestKick();
  return isLeftKey(key) || isRightKey(key) || isJumpKey(key) || isKickKey(key);
}

void HeadballGame::pressMove(int move) {
  move_ = std::clamp(move, -1, 1);
  match_.setMove(move_);
}

void HeadballGame::requestJump() {
  jumpRequested_ = true;
  match_.jump();
}

void HeadballGame::requestKick() {
  match_.kick();
  const HbState& s = match_.hbState();
  const int me = match_.myIndex();
  if ((me == 0 || me == 1) && isPlay(s) && !s.freeze) kickAnim_[me] = 1;
}

void HeadballGame::releaseKeys() {
  keys_.clear();
  if (move_ != 0) pressMove(0);
}

void HeadballGame::spawnConfetti(QPointF at) {
  for (int i = 0; i < kConfettiPerGoal; ++i) {
    const double u1 = rng_.generateDouble();
    const double u2 = rng_.generateDouble();
    const double u3 = rng_.generateDouble();
    const double u4 = rng_.generateDouble();
    const double u5 = rng_.generateDouble();
    const double theta = (u1 - 0.5) * 2.2 - std::numbers::pi / 2;
    const double speed = 380 + 620 * u2;
    confetti_.append(HbConfetti{at.x(), at.y(), std::cos(theta) * speed, std::sin(theta) * speed - 250,
                                std::numbers::pi * u3, (u4 - 0.5) * 14, 1.1 + 0.5 * u5, confettiColour(i)});
  }
}

}  // namespace tavrune
