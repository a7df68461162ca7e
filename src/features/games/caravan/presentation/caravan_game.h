#pragma once

#include "features/games/caravan/domain/caravan_records.h"
#include "features/games/caravan/presentation/world/caravan_world_view.h"
#include "shared/game_engine/game_engine_view.h"

#include <QHash>

#include <functional>

namespace tavrune {

class CaravanController;

// The caravan game on the engine: walks the own player from the keys or the
// joystick (on every fixed step, so no step is long enough to pass a wall),
// glides the other players towards their reported places, lets kill effects
// expire, and hands action keys to the page. Each frame it draws the
// world view around the own player.
class CaravanGame final : public GameObject {
 public:
  explicit CaravanGame(CaravanController& controller);

  void update(double dt) override;
  void render(QPainter& painter, const QSizeF& size, double between) override;
  QColor backgroundColor() const override { return QColor(0xFF15110C); }
  void onKeyEvent(const GameKeyEvent& event, const QSet<int>& held) override;
  void onRemove() override;
  void releaseKeys() { keysDown_.clear(); }

  double joyX = 0;
  double joyY = 0;
  std::function<void(const QString& action)> onAction;

  const QHash<QString, CvVec>& smoothed() const { return smoothed_; }
  // The smoothed ids in the order they were first seen.
  const QList<QString>& smoothedOrder() const { return smoothedOrder_; }
  const CvWorldView& world() const { return world_; }
  double elapsed() const { return elapsed_; }
  const QSet<int>& keysDown() const { return keysDown_; }
  // Where the own player is drawn: between its last two steps.
  CvVec drawnPos(double between) const;

 private:
  CaravanController& c_;
  QSet<int> keysDown_;
  bool hadKillTarget_ = false;
  QHash<QString, CvVec> smoothed_;
  QList<QString> smoothedOrder_;
  CvWorldView world_;
  CvVec previousPos_;
  double elapsed_ = 0;
};

}  // namespace tavrune
