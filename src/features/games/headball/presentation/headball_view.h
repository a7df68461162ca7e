#pragma once

#include "features/games/headball/presentation/headball_scene.h"

#include <QMargins>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

namespace tavrune {

class HeadballGame;
class Timer;

// The game view: steps the game object every frame while shown, draws its
// scene, and hands it the keys while it has focus. The frame timer stops
// while the view is hidden, and the first frame after a pause counts at
// most kMaxStepMs.
class HeadballView final : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kFrameMs = 16;
  static constexpr qint64 kMaxStepMs = 50;

  HeadballView(HeadballGame& game, QWidget* parent = nullptr);

  HeadballGame& game() const { return game_; }
  bool running() const;
  // One frame: the step since the last one, then a repaint.
  void frame();
  // The bands the HUD lays its buttons in: the world is fitted into the rest.
  void setKeptClear(std::function<QMargins()> keptClear) { keptClear_ = std::move(keptClear); }
  QRect playArea() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  HeadballGame& game_;
  HeadballScene scene_;
  QPointer<Timer> frames_;
  QSet<int> held_;
  std::function<QMargins()> keptClear_;
  qint64 lastFrameMs_ = 0;
};

}  // namespace tavrune
