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

// The task dialog over the window of its page: a dimmed barrier and the
// card with the kind's mini-game, faded and grown in when it opens and faded
// out when it closes. A won game shows the badge and closes by itself 550 ms
// later: only that close counts as won; a tap on the barrier, before or
// after the win, closes it as not done. `done` hears the result once, when
// the dialog has gone. It goes with its page, telling nobody.
class CaravanTaskDialog final : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kCloseAfterWinMs = 550;
  static constexpr int kFadeMs = 150;
  static constexpr qint64 kFrameMs = 16;
  // By when a fade has ended on the frame clock.
  static constexpr qint64 kFadeDoneMs = kFadeMs + kFrameMs;
  static constexpr int kEdge = 12;

  static CaravanTaskDialog* open(QWidget* page, const QString& kind, std::function<void(bool won)> done);

  bool won() const { return won_; }
  // How far the dialog is open, 0 (gone) to 1 (shown whole).
  double openness() const { return openness_; }
  // The card's uniform scale: 1 unless the window is too small for it.
  double cardScale() const { return scale_; }
  QWidget* card() const { return card_; }
  // The mini-game's completion call: the first one counts.
  void complete();
  // What a tap on the barrier does.
  void dismiss();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CaravanTaskDialog(QWidget* page, const QString& kind, std::function<void(bool)> done);
  void close(bool won);
  void animateTo(double openness);
  void step();
  void place();
  void ensureFrames();
  // The card itself is under the pointer: shown whole, at its size.
  bool live() const;
  // The card as the barrier shows it while it moves or is scaled down.
  QRectF shownCard() const;
  // A scaled-down card takes the pointer through the barrier: the control of
  // the card under `at`, and where in it.
  QWidget* cardWidgetAt(const QPointF& at, QPointF* local) const;
  void forward(QMouseEvent* event);

  QPointer<QWidget> page_;
  // Where the keys were when it opened (the world): they go back there.
  QPointer<QWidget> opener_;
  QWidget* card_ = nullptr;
  QWidget* badge_ = nullptr;
  std::function<void(bool)> done_;
  QPointer<Timer> frames_;
  QPointer<QWidget> pressed_;
  qint64 animStartMs_ = 0;
  double animFrom_ = 0;
  double animTo_ = 0;
  double openness_ = 0;
  double scale_ = 1;
  bool won_ = false;
  bool closing_ = false;
  bool moving_ = false;
  bool wonClose_ = false;
};

}  // namespace tavrune
