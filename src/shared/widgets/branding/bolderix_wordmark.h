#pragma once

#include "shared/widgets/branding/bolt.h"
#include "shared/widgets/branding/wordmark_timing.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRandomGenerator>
#include <QWidget>

class QPainter;

namespace tavrune {

class Timer;

// The maker's animated wordmark: "bold", a gold Old Turkic rune in place of
// the fifth letter, "rix". Once per cycle a fresh lightning bolt strikes the
// rune, which then fades to 0.32 and rests through a short dark pause. With
// the platform's no-animation wish or the app's reduce-motion setting the
// mark stays still and fully lit.
//
// What it costs while idle is kept small: frames run only while something
// moves (the strike at 25 frames a second, the fade once per visible step of
// the rune's opacity, nothing while the rune holds or rests), each repaints
// only the mark's own rectangle, opaque over a kept copy of what lies under
// it (taken again when its place changes or something beneath repaints),
// drawn straight into the window's backing store while nothing lies over it
// (a paint event would wait on the display server each frame), the
// blurred shadow is made once per size, the bolt's glow and core once per
// strike (a frame only lays kept images at their opacities), and the loop
// pauses with no timer left while its window is hidden, minimised or not the
// active one.
class BolderixWordmark : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kStrikeFrameMs = 40;
  // Fade frames come each time the rune dims by this much, at most every
  // kFadeFrameMinMs and at least every kFadeFrameMaxMs.
  static constexpr qreal kFadeAlphaStep = 0.07;
  static constexpr int kFadeFrameMinMs = 40;
  static constexpr int kFadeFrameMaxMs = 200;

  explicit BolderixWordmark(bool large, QWidget* parent = nullptr);

  bool large() const { return large_; }
  bool running() const { return running_; }
  // Running, but resting until its window is shown and active again.
  bool paused() const { return paused_; }
  // The cycle's value (0..1) and what it makes of the rune and the bolt.
  qreal cycleValue() const { return t_; }
  qreal runeAlpha() const;
  qreal boltIntensity() const;
  const BoltShape& bolt() const { return bolt_; }
  bool darkPausePending() const { return pause_ != nullptr; }
  // How often the still layers and the blurred rune shadow were made (they
  // are kept per size, scale and accent).
  int shadowRenders() const { return shadowRenders_; }

  // Paints the mark as it stands, without what lies under it.
  void paintMark(QPainter& painter);
  // How often the copy of what lies under the mark was taken.
  int backdropCaptures() const { return backdropCaptures_; }
  // How many pictures of the mark over its backdrop were painted, by paint
  // events or straight into the window's backing store.
  int framesPainted() const { return framesPainted_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  static QString runeText();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void startLoop();
  void strike();
  void tick();
  void scheduleFrame();
  // Shows the mark as it now stands.
  void showFrame();
  void paintFrame(QPainter& painter);
  void cycleCompleted();
  // Whether the mark may move now: motion allowed and its window seen and active.
  bool mayAnimate() const;
  bool motionAllowed() const;
  // Pauses or resumes the loop after a change of the window or the settings.
  void followWindow();
  void watchWindow();
  void ensureBackdrop();
  void ensureLayers();
  QFont letterFont() const;
  QFont runeFont() const;

  bool large_;
  WordmarkMetrics m_;
  QRandomGenerator random_;
  Timer* frames_ = nullptr;
  QPointer<QObject> pause_;
  QPointer<QWidget> watchedWindow_;
  // The ancestors whose paints make the kept backdrop stale.
  QList<QPointer<QWidget>> watchedAncestors_;
  bool running_ = false;
  bool paused_ = false;
  bool loopRequested_ = false;
  bool cycling_ = false;
  qint64 cycleStartMs_ = 0;
  qreal t_ = 0;
  BoltShape bolt_;
  BoltLayers boltLayers_;
  struct Layers {
    QImage letters;  // "bold" and "rix"
    QImage rune;     // one copy of the rune, gold, fully opaque
    QImage shadow;   // the rune's blurred accent shadow at full strength
    int shadowMargin = 0;
    qreal runeCentre = 0;
    QSize size;
    qreal dpr = 0;
    QRgb accent = 0;
  };
  Layers layers_;
  int shadowRenders_ = 0;
  struct Backdrop {
    QImage image;
    QPoint inWindow;  // where it was taken, in the window
    bool stale = true;
  };
  Backdrop backdrop_;
  bool capturing_ = false;
  int backdropCaptures_ = 0;
  int framesPainted_ = 0;
};

}  // namespace tavrune
