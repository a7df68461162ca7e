#pragma once

#include "shared/widgets/branding/bolt.h"
#include "shared/widgets/branding/wordmark_timing.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QWidget>

namespace tavrune {

class Timer;

// The maker's animated wordmark: "bold", a gold Old Turkic rune in place of
// the fifth letter, "rix". Once per cycle a fresh lightning bolt strikes the
// rune, which then fades to 0.32 and rests through a short dark pause. With
// the platform's no-animation wish the mark stays still and fully lit.
class BolderixWordmark : public QWidget {
  Q_OBJECT
 public:
  explicit BolderixWordmark(bool large, QWidget* parent = nullptr);

  bool large() const { return large_; }
  bool running() const { return running_; }
  // The cycle's value (0..1) and what it makes of the rune and the bolt.
  qreal cycleValue() const { return t_; }
  qreal runeAlpha() const;
  qreal boltIntensity() const;
  const BoltShape& bolt() const { return bolt_; }
  bool darkPausePending() const { return pause_ != nullptr; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  static QString runeText();

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void startLoop();
  void strike();
  void tick();
  void cycleCompleted();
  void paintRuneShadow(QPainter& painter, QPointF runeAt, qreal alpha) const;
  QFont letterFont() const;
  QFont runeFont() const;

  bool large_;
  WordmarkMetrics m_;
  QRandomGenerator random_;
  Timer* frames_ = nullptr;
  QPointer<QObject> pause_;
  bool running_ = false;
  bool loopRequested_ = false;
  bool cycling_ = false;
  qint64 cycleStartMs_ = 0;
  qreal t_ = 0;
  BoltShape bolt_;
};

}  // namespace tavrune
