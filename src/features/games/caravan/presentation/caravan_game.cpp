/*
 * Moves the own player and glides the others on each update, and draws them on render. An update
 * turns the held keys or the joystick into a step, writes place, facing and movement to the
 * controller, then eases the smoothed places towards the reported poses. Rendering passes those
 * places to the world view.
 */
#include "features/games/caravan/presentation/caravan_game.h"

#include "features/games/caravan/domain/caravan_motion.h"
#include "core/time/clock.h"
#include "features/games/caravan/presentation/controllers/caravan_controller.h"

#include <QPainter>

namespace tavrune {

CaravanGame::CaravanGame(CaravanController& controller) : c_(controller), previousPos_(controller.myPos) {}

void CaravanGame::update(double dt) {
  elapsed_ += dt;
  // Saved before the move so drawnPos can blend from it: a step from x 100 to 104 drawn at 0.25
  // shows 101.
  previousPos_ = c_.myPos;
  const auto held = [&](int a, int b) { return keysDown_.contains(a) || keysDown_.contains(b); };
  // Opposite keys cancel to 0, and when both axes are 0 cvWalkOf turns to the joystick.
  const double kx = (held(Qt::Key_A, Qt::Key_Left) ? -1.0 : 0.0) + (held(Qt::Key_D, Qt::Key_Right) ? 1.0 : 0.0);
  const double ky = (held(Qt::Key_W, Qt::Key_Up) ? -1.0 : 0.0) + (held(Qt::Key_S, Qt::Key_Down) ? 1.0 : 0.0);
  const CvWalk walk = cvWalkOf(kx, ky, joyX, joyY);
  const bool walks = walk.walks && c_.inPlay() && !c_.vented();
  if (walks) {
    const double stride = c_.view().config.moveSpeed * dt;
    const CvVec target{c_.myPos.x + walk.direction.x * stride, c_.myPos.y + walk.direction.y * stride};
    // Once not alive, the player passes through walls and is held only by the world's border.
    c_.myPos = c_.amAlive() ? CaravanMap::resolve(c_.myPos, target) : cvClampWorld(target);
    c_.myDir = walk.dir;
  }
  c_.moving = walks;
  const bool has = c_.killTarget().has_value();
  // Notifies when a target appears or disappears, not on every step; a switch from one target to
  // another does not count.
  if (has != hadKillTarget_) {
    hadKillTarget_ = has;
    c_.notifyNow();
  }
  const double left = cvSmoothingLeft(dt);
  QSet<QString> seen;
  for (const auto& [id, pose] : c_.remote()) {
    seen.insert(id);
    const auto it = smoothed_.find(id);
    if (it == smoothed_.end()) smoothedOrder_.append(id);
    // A player seen for the first time starts at the reported place instead of gliding in from
    // elsewhere.
    const CvVec current = it == smoothed_.end() ? pose.at() : *it;
    smoothed_.insert(id, {current.x + (pose.x - current.x) * (1 - left), current.y + (pose.y - current.y) * (1 - left)});
  }
  for (auto it = smoothed_.begin(); it != smoothed_.end();) {
    // Erasing returns the next iterator, so the loop must not advance again after it.
    it = seen.contains(it.key()) ? std::next(it) : smoothed_.erase(it);
  }
  smoothedOrder_.removeIf([&](const QString& id) { return !seen.contains(id); });
  if (!c_.killFx().isEmpty()) c_.expireKillFx();
}

CvVec CaravanGame::drawnPos(double between) const {
  return {previousPos_.x + (c_.myPos.x - previousPos_.x) * between,
          previousPos_.y + (c_.myPos.y - previousPos_.y) * between};
}

void CaravanGame::render(QPainter& painter, const QSizeF& size, double between) {
  CvFrameInput in;
  in.size = size;
  in.me = drawnPos(between);
  in.tau = elapsed_;
  in.nowMs = Clock::instance().nowMs();
  in.smoothed = &smoothed_;
  in.order = &smoothedOrder_;
  world_.render(painter, c_, in);
}

void CaravanGame::onKeyEvent(const GameKeyEvent& event, const QSet<int>& held) {
  // Taken over before the early return, so key releases also reach the walking input.
  keysDown_ = held;
  if (event.kind != GameKeyEvent::Kind::Down || !onAction) return;
  if (const std::optional<QString> action = caravanActionOfKey(event.key)) onAction(*action);
}

void CaravanGame::onRemove() {
  world_.release();
  smoothed_.clear();
  smoothedOrder_.clear();
  keysDown_.clear();
}

}  // namespace tavrune
