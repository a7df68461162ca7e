#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tavrune {

class Timer;

// The title key and icon of a station kind's mini-game ("cv_tasks" and a
// wrench for a kind the table does not know).
struct CaravanTaskLook {
  QString titleKey;
  QString icon;
};
CaravanTaskLook caravanTaskLook(const QString& kind);

// The task dialog over its page: a dimmed barrier and the card with the
// kind's mini-game. A won game shows the badge and closes 550 ms later; a tap
// on the barrier closes it at once. Either way `done` hears once whether the
// task was won, so a task won and then dismissed still counts. It is a child
// of its page and goes with it, telling nobody.
class CaravanTaskDialog final : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kCloseAfterWinMs = 550;

  static CaravanTaskDialog* open(QWidget* page, const QString& kind, std::function<void(bool won)> done);

  bool won() const { return won_; }
  // The mini-game's completion call: the first one counts.
  void complete();
  // What a tap on the barrier does.
  void dismiss();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CaravanTaskDialog(QWidget* page, const QString& kind, std::function<void(bool)> done);
  void finish();
  void place();

  QWidget* card_ = nullptr;
  QWidget* badge_ = nullptr;
  std::function<void(bool)> done_;
  bool won_ = false;
  bool finished_ = false;
};

}  // namespace tavrune
