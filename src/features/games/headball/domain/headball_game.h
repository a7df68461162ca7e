#pragma once

#include "features/games/headball/domain/hb_physics.h"

#include <QList>
#include <QPointF>
#include <QRandomGenerator>
#include <QSet>

#include <array>
#include <optional>

namespace tavrune {

class HeadballMatch;

// One goal-burst particle, in world units and seconds.
struct HbConfetti {
  double x = 0;
  double y = 0;
  double vx = 0;
  double vy = 0;
  double angle = 0;
  double spin = 0;
  double life = 0;
  quint32 argb = 0;  // #AARRGGBB
};

// What the headball view shows between the service's frames: the user's own
// player moved at once by the shared player step and pulled toward the
// service's pose, the other seats and the ball gliding to theirs, kicks, the
// ball's roll and trail, and a confetti burst per goal. It never moves the
// ball itself. Keys and on-screen buttons become the match's inputs here.
class HeadballGame {
 public:
  static constexpr double kSnapDistance = 80;
  static constexpr double kCorrection = 0.1;
  static constexpr double kBallTimeConstant = 0.045;
  static constexpr double kOtherSeatBase = 0.0001;
  static constexpr double kKickSeconds = 0.28;
  static constexpr int kTrailLength = 9;
  static constexpr int kConfettiPerGoal = 42;
  static constexpr double kConfettiGravity = 1500;
  static constexpr double kConfettiFloor = 739;

  enum class KeyKind { Down, Repeat, Up };

  explicit HeadballGame(HeadballMatch& match, quint32 seed = QRandomGenerator::global()->generate());

  // One prediction and animation step of `dt` seconds.
  void update(double dt);
  // A key went down, repeated or up; `held` is every key held now (Qt key
  // codes). True when the game uses `key`.
  bool onKeyEvent(KeyKind kind, int key, const QSet<int>& held);

  void pressMove(int move);
  void requestJump();
  void requestKick();
  // Focus went elsewhere: nothing stays held.
  void releaseKeys();

  // --- What the view draws ---
  bool poseSeeded() const { return poseSeeded_; }
  QPointF ownPose() const { return {px_, py_}; }
  bool grounded() const { return grounded_; }
  int move() const { return move_; }
  bool jumpRequested() const { return jumpRequested_; }
  // Where seat 0 or 1 is drawn: the own prediction, a glided pose, or the
  // frame's pose; nothing for an empty seat.
  std::optional<QPointF> seatPose(int seat) const;
  QPointF ball() const { return {ballX_, ballY_}; }
  double ballSpin() const { return ballSpin_; }
  const QList<QPointF>& trail() const { return trail_; }
  double kickLevel(int seat) const { return seat == 0 || seat == 1 ? kickAnim_[seat] : 0; }
  const QList<HbConfetti>& confetti() const { return confetti_; }
  const HeadballMatch& match() const { return match_; }

 private:
  void predictOwn(double dt);
  void spawnConfetti(QPointF at);

  HeadballMatch& match_;
  QSet<int> keys_;
  double px_ = 0;
  double py_ = hb::kGroundY;
  double vy_ = 0;
  bool grounded_ = true;
  bool poseSeeded_ = false;
  int move_ = 0;
  bool jumpRequested_ = false;
  double ballX_ = 700;
  double ballY_ = 240;
  std::array<double, 2> shownX_{308, 1092};
  std::array<double, 2> shownY_{hb::kGroundY, hb::kGroundY};
  std::array<bool, 2> shownSeeded_{false, false};
  bool ballSeeded_ = false;
  double ballSpin_ = 0;
  QList<QPointF> trail_;
  std::array<double, 2> kickAnim_{0, 0};
  std::array<bool, 2> wasKicking_{false, false};
  QList<HbConfetti> confetti_;
  QRandomGenerator rng_;
  int goalTotal_ = 0;
  bool goalsPrimed_ = false;
};

}  // namespace tavrune
