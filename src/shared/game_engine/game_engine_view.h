#pragma once

#include <QColor>
#include <QPointer>
#include <QSet>
#include <QSizeF>
#include <QWidget>

class QPainter;

namespace tavrune {

class Timer;

// A key as the games read it: letters by their place on the keyboard when
// the layout writes another script, so WASD and the action letters work on
// every layout.
struct GameKeyEvent {
  enum class Kind { Down, Repeat, Up };
  Kind kind = Kind::Down;
  int key = 0;  // Qt::Key
};

// One game on the engine: stepped at a fixed rate, then drawn.
class GameObject {
 public:
  static constexpr double kStep = 1.0 / 60.0;

  virtual ~GameObject() = default;
  virtual void update(double dt) = 0;
  // `between` is how far the paint lies between the last two steps (0..1).
  virtual void render(QPainter& painter, const QSizeF& size, double between) = 0;
  virtual QColor backgroundColor() const = 0;
  virtual void onKeyEvent(const GameKeyEvent& event, const QSet<int>& held) {
    Q_UNUSED(event)
    Q_UNUSED(held)
  }
  // The engine lets go of the game: drop what was kept for drawing.
  virtual void onRemove() {}
};

// The 2D game engine: one focusable view that runs its game on a fixed
// 1/60 s step from the clock's elapsed time (at most five catch-up steps per
// paint, so a stalled window does not fling the game), draws it after the
// steps, and keeps the held keys. No frame timer runs while it is hidden.
class GameEngineView : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kFrameMs = 16;
  static constexpr int kMostStepsPerFrame = 5;

  explicit GameEngineView(GameObject& game, QWidget* parent = nullptr);
  ~GameEngineView() override;

  // Runs `steps` fixed steps now (tests and benchmarks).
  void step(int steps);
  // One frame: the steps the clock's elapsed time asks for, then a repaint.
  void frame();
  const QSet<int>& heldKeys() const { return held_; }
  void releaseKeys();
  bool frameTimerRunning() const;

  // The game key of a key event: the Latin letter of its place for a letter
  // of another script.
  static int gameKeyOf(const QKeyEvent& event);

 Q_SIGNALS:
  // Focus left the view and every key was let go.
  void keysReleased();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  GameObject& game_;
  QPointer<Timer> timer_;
  QSet<int> held_;
  qint64 lastMs_ = -1;
  double carryMs_ = 0;
};

}  // namespace tavrune
