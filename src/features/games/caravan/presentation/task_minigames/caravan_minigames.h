#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QLabel;

namespace tavrune {

class Timer;

// The mini-game of a station kind, in the task dialog's 340-wide box; a
// kind it does not know plays the crank. `onComplete` is called when won.
QWidget* caravanMiniGame(const QString& kind, std::function<void()> onComplete, QWidget* parent);

// --- Wires: join each left terminal to the right one of its colour ---

// The board's rules, in board coordinates.
class CvWiresBoard {
 public:
  static constexpr int kRows = 4;
  static constexpr int kOrder[kRows] = {3, 1, 0, 2};  // the colour of right row j
  static constexpr double kHeight = 258;

  double width = 340;
  std::optional<int> selected;
  std::optional<QPointF> looseEnd;
  QList<int> connected;  // in the order joined

  QRectF leftRect(int row) const;
  QRectF rightRect(int row) const;
  std::optional<int> leftAt(const QPointF& p) const;
  std::optional<int> rightAt(const QPointF& p) const;
  // Each returns true when the board won with this input.
  void dragStart(const QPointF& p);
  void dragUpdate(const QPointF& p);
  bool dragEnd();
  bool tap(const QPointF& p);
  bool tryConnect(int rightRow);
  bool won() const { return connected.size() == kRows; }
  int rightRowOf(int colour) const;
};

class CaravanWiresGame final : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kDragDistance = 8;

  explicit CaravanWiresGame(std::function<void()> onComplete, QWidget* parent = nullptr);
  const CvWiresBoard& board() const { return board_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void after(bool won);

  std::function<void()> onComplete_;
  CvWiresBoard board_;
  std::optional<QPointF> pressAt_;
  bool dragging_ = false;
};

// --- Crank: hold the button until the ring is full ---

class CaravanCrankGame final : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kStepMs = 33;
  static constexpr double kStep = 0.024;
  static constexpr double kTurn = 0.32;

  explicit CaravanCrankGame(std::function<void()> onComplete, QWidget* parent = nullptr);
  double progress() const { return progress_; }
  double angle() const { return angle_; }
  bool holding() const { return holding_; }
  QWidget* wheel() const { return wheel_; }
  QPushButton* holdButton() const { return hold_; }

  void press();
  void release();

 private:
  void tick();

  std::function<void()> onComplete_;
  QWidget* wheel_ = nullptr;
  QPushButton* hold_ = nullptr;
  QPointer<Timer> loop_;
  double progress_ = 0;
  double angle_ = 0;
  bool holding_ = false;
  bool done_ = false;
};

// --- Crate sorting: tap the crates from 1 to 5 ---

class CaravanSortGame final : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kWrongMs = 280;
  static constexpr int kShown[5] = {3, 1, 5, 2, 4};

  explicit CaravanSortGame(std::function<void()> onComplete, QWidget* parent = nullptr);
  int next() const { return next_; }
  std::optional<int> wrong() const { return wrong_; }
  QWidget* crate(int number) const;

  void tapCrate(int number);

 private:
  void refresh();

  std::function<void()> onComplete_;
  QLabel* header_ = nullptr;
  QList<QWidget*> crates_;
  QPointer<Timer> clear_;
  int next_ = 1;
  std::optional<int> wrong_;
};

// --- Aim: shoot three times in a row while the arrow is over the target ---

class CaravanAimGame final : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kFlashMs = 220;
  static constexpr qint64 kFrameMs = 16;
  static constexpr qint64 kPeriods[3] = {1100, 900, 720};

  explicit CaravanAimGame(std::function<void()> onComplete, QWidget* parent = nullptr);
  // The arrow's place, 0 to 1, at the clock's now.
  double value() const;
  qint64 periodMs() const { return periodMs_; }
  int hits() const { return hits_; }
  int flash() const { return flash_; }
  QWidget* range() const { return range_; }
  QPushButton* shootButton() const { return shoot_; }

  void shoot();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void restartSweep(double from, qint64 periodMs);
  void showStreak();

  std::function<void()> onComplete_;
  QWidget* range_ = nullptr;
  QList<QWidget*> dots_;
  QPushButton* shoot_ = nullptr;
  QPointer<Timer> flashTimer_;
  QPointer<Timer> frames_;
  // None until the game is first shown: the arrow waits at the left end.
  std::optional<qint64> sweepStartMs_;
  double sweepFrom_ = 0;
  qint64 periodMs_ = kPeriods[0];
  int hits_ = 0;
  int flash_ = 0;
};

}  // namespace tavrune
