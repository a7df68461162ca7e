#include "shared/widgets/branding/bolderix_wordmark.h"

#include "core/app_kernel/app_settings.h"
#include "core/time/clock.h"
#include "shared/desktop/backing_store_frame.h"
#include "shared/drawing/painted_under.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/brand.h"
#include "shared/theme/color_alpha.h"
#include "shared/typography/brand_fonts.h"
#include "shared/widgets/branding/soft_blur.h"

#include <QEvent>
#include <QPaintEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tavrune {

namespace {

const QString kHead = QStringLiteral("bold");
const QString kTail = QStringLiteral("rix");

}  // namespace

BolderixWordmark::BolderixWordmark(bool large, QWidget* parent)
    : QWidget(parent), large_(large), m_(WordmarkMetrics::forSize(large)),
      random_(QRandomGenerator::securelySeeded()) {
  setObjectName(QStringLiteral("bolderixWordmark"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Its frames paint the kept backdrop first: nothing beneath repaints.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  loadBrandFonts();
  frames_ = Clock::instance().createTimer(this);
  connect(frames_, &Timer::timeout, this, &BolderixWordmark::tick);
}

QString BolderixWordmark::runeText() { return QString::fromUcs4(U"\U00010C3D", 1); }

// The mark's few glyphs are in the faces the app ships; without merging the
// toolkit asks the system for no list of fallback faces, one of the costliest
// font look-ups, on the first screen of every start.
QFont BolderixWordmark::letterFont() const {
  QFont f = font();
  f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::NoFontMerging));
  f.setPixelSize(qRound(m_.baseSize));
  f.setLetterSpacing(QFont::AbsoluteSpacing, m_.letterSpacing);
  return f;
}

QFont BolderixWordmark::runeFont() const {
  QFont f = font();
  f.setFamilies(runeFontFamilies());
  f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::NoFontMerging));
  f.setPixelSize(qRound(m_.runeSize));
  return f;
}

QSize BolderixWordmark::sizeHint() const {
  const QFontMetricsF letters(letterFont());
  const QFontMetricsF rune(runeFont());
  const qreal width = letters.horizontalAdvance(kHead) + rune.horizontalAdvance(runeText()) +
                      letters.horizontalAdvance(kTail);
  const qreal ascent = std::max(letters.ascent(), rune.ascent());
  const qreal descent = std::max(letters.descent(), rune.descent());
  return QSize(qCeil(width) + 2, qCeil(ascent + descent));
}

qreal BolderixWordmark::runeAlpha() const { return runeAlphaAt(t_, running_, m_); }

qreal BolderixWordmark::boltIntensity() const { return cycling_ ? boltIntensityAt(t_, m_) : 0; }

bool BolderixWordmark::motionAllowed() const { return !platformDisablesAnimations() && !AppSettings::reduceMotion; }

bool BolderixWordmark::mayAnimate() const {
  if (!isVisible()) return false;
  const QWidget* top = window();
  return top && !top->isMinimized() && top->isActiveWindow();
}

void BolderixWordmark::watchWindow() {
  QWidget* top = window();
  QList<QPointer<QWidget>> ancestors;
  for (QWidget* a = isWindow() ? nullptr : parentWidget(); a; a = a->isWindow() ? nullptr : a->parentWidget()) {
    ancestors.append(a);
  }
  if (top == watchedWindow_ && ancestors == watchedAncestors_) return;
  for (const QPointer<QWidget>& a : std::as_const(watchedAncestors_)) {
    if (a) a->removeEventFilter(this);
  }
  if (watchedWindow_) watchedWindow_->removeEventFilter(this);
  watchedWindow_ = top;
  watchedAncestors_ = ancestors;
  // The window is one of the ancestors unless the mark is a window itself.
  for (const QPointer<QWidget>& a : std::as_const(watchedAncestors_)) a->installEventFilter(this);
  if (top && top != this && !watchedAncestors_.contains(top)) top->installEventFilter(this);
  backdrop_.stale = true;
}

bool BolderixWordmark::eventFilter(QObject* watched, QEvent* event) {
  // Something beneath painted round the mark: what the backdrop holds may
  // be old. (The mark's own rectangle is left out of its ancestors' paints:
  // its edges tell. The ancestors' paints while it is taken are its own.)
  if (event->type() == QEvent::Paint && !capturing_ && watched->isWidgetType()) {
    auto* ancestor = static_cast<QWidget*>(watched);
    if (ancestor->isAncestorOf(this)) {
      const QRect around = QRect(mapTo(ancestor, QPoint(0, 0)), size()).adjusted(-1, -1, 1, 1);
      if (static_cast<QPaintEvent*>(event)->region().intersects(around)) backdrop_.stale = true;
    }
  }
  if (watched == watchedWindow_) {
    switch (event->type()) {
      case QEvent::WindowStateChange:
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate:
      case QEvent::ActivationChange:
      case QEvent::Show:
      case QEvent::Hide:
        // After the change has been applied to the window.
        QMetaObject::invokeMethod(this, &BolderixWordmark::followWindow, Qt::QueuedConnection);
        break;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void BolderixWordmark::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  watchWindow();
  if (!loopRequested_) {
    loopRequested_ = true;
    // After the first frame, as the loop always has.
    QMetaObject::invokeMethod(this, &BolderixWordmark::startLoop, Qt::QueuedConnection);
    return;
  }
  QMetaObject::invokeMethod(this, &BolderixWordmark::followWindow, Qt::QueuedConnection);
}

void BolderixWordmark::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  followWindow();
}

void BolderixWordmark::startLoop() {
  if (!motionAllowed()) return;
  running_ = true;
  if (!mayAnimate()) {
    // A window that opens behind another, or with no window manager to make
    // it active, shows the rune at rest, not at the dark start of a strike.
    t_ = 1;
    paused_ = true;
    update();
    return;
  }
  strike();
}

void BolderixWordmark::followWindow() {
  if (!loopRequested_) return;
  if (!motionAllowed()) {
    // Still and fully lit, as a mark that never started.
    frames_->stop();
    delete pause_;
    cycling_ = false;
    running_ = false;
    paused_ = false;
    t_ = 0;
    update();
    return;
  }
  if (!running_) {
    startLoop();
    return;
  }
  const bool may = mayAnimate();
  if (!may && !paused_) {
    // Rest as at the end of a cycle, with no timer left.
    frames_->stop();
    delete pause_;
    cycling_ = false;
    t_ = 1;
    paused_ = true;
    update();
  } else if (may && paused_) {
    paused_ = false;
    strike();
  }
}

void BolderixWordmark::strike() {
  bolt_ = growBolt(random_);
  boltLayers_ = boltLayers(size(), bolt_, m_.strokeScale(), devicePixelRatioF());
  t_ = 0;
  cycling_ = true;
  cycleStartMs_ = Clock::instance().nowMs();
  showFrame();
  scheduleFrame();
}

void BolderixWordmark::scheduleFrame() {
  // Frames only while something moves: the strike, then the fade.
  const qint64 elapsed = Clock::instance().nowMs() - cycleStartMs_;
  const qint64 holdFrom = m_.strikeInMs;
  const qint64 fadeFrom = m_.strikeInMs + m_.holdMs;
  qint64 next = 0;
  if (elapsed < holdFrom) {
    next = std::min<qint64>(kStrikeFrameMs, holdFrom - elapsed);
  } else {
    // The rune holds still until the fade begins. The fade is slow at its
    // ends and quick in the middle: the next frame comes when the rune will
    // have dimmed by one visible step from what shows now.
    const qint64 from = std::max(elapsed, fadeFrom);
    const qreal visible = m_.visibleMs();
    const qreal shown = runeAlphaAt(std::min(1.0, elapsed / visible), true, m_);
    qint64 wait = std::min<qint64>(kFadeFrameMaxMs, m_.visibleMs() - from);
    for (qint64 dt = kFadeFrameMinMs; dt < wait; dt += 10) {
      if (std::abs(runeAlphaAt(std::min(1.0, (from + dt) / visible), true, m_) - shown) >= kFadeAlphaStep) {
        wait = dt;
        break;
      }
    }
    next = from - elapsed + wait;
  }
  frames_->stop();
  frames_->start(std::max<qint64>(1, next));
}

void BolderixWordmark::tick() {
  t_ = std::clamp(qreal(Clock::instance().nowMs() - cycleStartMs_) / m_.visibleMs(), 0.0, 1.0);
  showFrame();
  if (t_ >= 1) cycleCompleted();
  else scheduleFrame();
}

void BolderixWordmark::cycleCompleted() {
  frames_->stop();
  cycling_ = false;
  if (!running_ || paused_) return;
  delete pause_;
  auto* pause = new QObject(this);  // the pending pause; deleting it cancels the strike
  pause_ = pause;
  const int pauseMs = m_.darkPauseBaseMs + int(random_.bounded(m_.darkPauseSpreadMs));
  Clock::instance().singleShot(pauseMs, pause, [this, pause] {
    pause->deleteLater();
    pause_ = nullptr;
    // The reduce-motion setting turned on meanwhile stops the mark here.
    if (motionAllowed()) strike();
    else followWindow();
  });
}

void BolderixWordmark::ensureLayers() {
  // The still parts are drawn once per size, scale and accent; a frame only
  // composes them at the rune's opacity (text shaping and blurring are the
  // costly parts of a paint).
  const qreal dpr = devicePixelRatioF();
  const QRgb colour = kBrand().rgba();
  if (!layers_.letters.isNull() && layers_.size == size() && qFuzzyCompare(layers_.dpr, dpr) &&
      layers_.accent == colour) {
    return;
  }
  const QFont letters = letterFont();
  const QFont rune = runeFont();
  const QFontMetricsF lm(letters);
  const QFontMetricsF rm(rune);
  const qreal baseline = std::max(lm.ascent(), rm.ascent());
  auto blank = [dpr](QSizeF logical) {
    QImage image((logical * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
  };
  // A Latin name: it reads left to right in every layout direction.
  qreal x = 1;
  layers_.letters = blank(size());
  const QPointF tailAt(x + lm.horizontalAdvance(kHead) + rm.horizontalAdvance(runeText()), baseline);
  {
    QPainter p(&layers_.letters);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(letters);
    p.setPen(withAlpha(Qt::white, 0.38));
    p.drawText(QPointF(x, baseline), kHead);
    p.drawText(tailAt, kTail);
  }
  x += lm.horizontalAdvance(kHead);
  const QPointF runeAt(x + m_.opticalKern, baseline);
  layers_.runeCentre = runeAt.x() + rm.horizontalAdvance(runeText()) / 2;
  layers_.rune = blank(size());
  {
    QPainter p(&layers_.rune);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(rune);
    p.setPen(QColor::fromRgba(brand::kGold));
    p.drawText(runeAt, runeText());
  }
  const qreal sigma = sigmaForBlurRadius(m_.shadowBlur);
  layers_.shadowMargin = qCeil(3 * sigma);
  const int margin = layers_.shadowMargin;
  QImage shadow = blank(QSizeF(size().width() + 2 * margin, size().height() + 2 * margin));
  {
    QPainter p(&shadow);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(rune);
    p.setPen(withAlpha(kBrand(), 0.5));
    p.drawText(runeAt + QPointF(margin, margin), runeText());
  }
  layers_.shadow = softBlur(shadow, sigma * dpr);
  layers_.size = size();
  layers_.dpr = dpr;
  layers_.accent = colour;
  ++shadowRenders_;
}

void BolderixWordmark::ensureBackdrop() {
  const QPoint inWindow = mapTo(window(), QPoint(0, 0));
  const QSize pixels = (QSizeF(size()) * devicePixelRatioF()).toSize();
  if (!backdrop_.stale && backdrop_.inWindow == inWindow && backdrop_.image.size() == pixels) return;
  capturing_ = true;
  backdrop_.image = paintedUnder(*this);
  capturing_ = false;
  backdrop_.inWindow = inWindow;
  backdrop_.stale = false;
  ++backdropCaptures_;
}

void BolderixWordmark::showFrame() {
  // Straight into the window's backing store where nothing lies over the
  // mark: no paint event, no wait on the display server per frame.
  if (!paintIntoBackingStore(*this, [this](QPainter& painter) { paintFrame(painter); })) repaint();
}

void BolderixWordmark::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintFrame(painter);
}

void BolderixWordmark::paintFrame(QPainter& painter) {
  // Looked at again on every frame: a new parent leaves other ancestors.
  watchWindow();
  ensureBackdrop();
  painter.drawImage(QPointF(0, 0), backdrop_.image);
  paintMark(painter);
  ++framesPainted_;
}

void BolderixWordmark::paintMark(QPainter& painter) {
  ensureLayers();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.drawImage(QPointF(0, 0), layers_.letters);
  const qreal alpha = runeAlpha();
  if (alpha > 0.03) {
    painter.setOpacity(alpha);
    painter.drawImage(QPointF(-layers_.shadowMargin, -layers_.shadowMargin), layers_.shadow);
  }
  // Two stacked copies give the thin historic glyph the weight of the letters.
  painter.setOpacity(alpha);
  painter.drawImage(QPointF(0, 0), layers_.rune);
  painter.drawImage(QPointF(0, 0), layers_.rune);
  painter.setOpacity(1);

  const qreal intensity = boltIntensity();
  if (intensity > 0.02) {
    // The bolt's centre line is laid on the rune, wherever the faces put it.
    painter.translate(layers_.runeCentre - kBoltX * width(), 0);
    const bool layersFit = !boltLayers_.core.isNull() &&
                           qFuzzyCompare(boltLayers_.core.devicePixelRatio(), devicePixelRatioF());
    paintBolt(painter, size(), bolt_, intensity, m_.strokeScale(), layersFit ? &boltLayers_ : nullptr);
  }
  painter.restore();
}

}  // namespace tavrune
