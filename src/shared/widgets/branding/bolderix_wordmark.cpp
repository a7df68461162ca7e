#include "shared/widgets/branding/bolderix_wordmark.h"

#include "core/time/clock.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/brand.h"
#include "shared/theme/color_alpha.h"
#include "shared/typography/brand_fonts.h"
#include "shared/widgets/branding/soft_blur.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace tavrune {

namespace {

constexpr int kWordmarkFrameMs = 16;
const QString kHead = QStringLiteral("bold");
const QString kTail = QStringLiteral("rix");

}  // namespace

BolderixWordmark::BolderixWordmark(bool large, QWidget* parent)
    : QWidget(parent), large_(large), m_(WordmarkMetrics::forSize(large)),
      random_(QRandomGenerator::securelySeeded()) {
  setObjectName(QStringLiteral("bolderixWordmark"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  loadBrandFonts();
  frames_ = Clock::instance().createTimer(this);
  connect(frames_, &Timer::timeout, this, &BolderixWordmark::tick);
}

QString BolderixWordmark::runeText() { return QString::fromUcs4(U"\U00010C3D", 1); }

QFont BolderixWordmark::letterFont() const {
  QFont f = font();
  f.setPixelSize(qRound(m_.baseSize));
  f.setLetterSpacing(QFont::AbsoluteSpacing, m_.letterSpacing);
  return f;
}

QFont BolderixWordmark::runeFont() const {
  QFont f = font();
  f.setFamilies(runeFontFamilies());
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

void BolderixWordmark::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (loopRequested_) return;
  loopRequested_ = true;
  // After the first frame, as the loop always has.
  QMetaObject::invokeMethod(this, &BolderixWordmark::startLoop, Qt::QueuedConnection);
}

void BolderixWordmark::startLoop() {
  if (platformDisablesAnimations()) return;  // the app's reduce-motion setting does not stop the mark
  running_ = true;
  strike();
}

void BolderixWordmark::strike() {
  bolt_ = growBolt(random_);
  t_ = 0;
  cycling_ = true;
  cycleStartMs_ = Clock::instance().nowMs();
  frames_->start(kWordmarkFrameMs);
  update();
}

void BolderixWordmark::tick() {
  t_ = std::clamp(qreal(Clock::instance().nowMs() - cycleStartMs_) / m_.visibleMs(), 0.0, 1.0);
  update();
  if (t_ >= 1) cycleCompleted();
}

void BolderixWordmark::cycleCompleted() {
  frames_->stop();
  cycling_ = false;
  if (!running_) return;
  delete pause_;
  auto* pause = new QObject(this);  // the pending pause; deleting it cancels the strike
  pause_ = pause;
  const int pauseMs = m_.darkPauseBaseMs + int(random_.bounded(m_.darkPauseSpreadMs));
  Clock::instance().singleShot(pauseMs, pause, [this, pause] {
    pause->deleteLater();
    pause_ = nullptr;
    strike();
  });
}

void BolderixWordmark::paintRuneShadow(QPainter& painter, QPointF runeAt, qreal alpha) const {
  const qreal sigma = sigmaForBlurRadius(m_.shadowBlur);
  const qreal dpr = devicePixelRatioF();
  const int margin = qCeil(3 * sigma);
  QImage shadow((QSizeF(size().width() + 2 * margin, size().height() + 2 * margin) * dpr).toSize(),
                QImage::Format_ARGB32_Premultiplied);
  shadow.setDevicePixelRatio(dpr);
  shadow.fill(Qt::transparent);
  {
    QPainter s(&shadow);
    s.setRenderHint(QPainter::TextAntialiasing);
    s.setFont(runeFont());
    s.setPen(withAlpha(kBrand(), 0.5 * alpha));
    s.drawText(runeAt + QPointF(margin, margin), runeText());
  }
  painter.drawImage(QPointF(-margin, -margin), softBlur(shadow, sigma * dpr));
}

void BolderixWordmark::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QFont letters = letterFont();
  const QFont rune = runeFont();
  const QFontMetricsF lm(letters);
  const QFontMetricsF rm(rune);
  const qreal baseline = std::max(lm.ascent(), rm.ascent());
  // A Latin name: it reads left to right in every layout direction.
  qreal x = 1;

  const QColor letterColour = withAlpha(Qt::white, 0.38);
  painter.setFont(letters);
  painter.setPen(letterColour);
  painter.drawText(QPointF(x, baseline), kHead);
  x += lm.horizontalAdvance(kHead);

  const qreal alpha = runeAlpha();
  const QPointF runeAt(x + m_.opticalKern, baseline);
  painter.setFont(rune);
  if (alpha > 0.03) paintRuneShadow(painter, runeAt, alpha);
  // Two stacked copies give the thin historic glyph the weight of the letters.
  painter.setPen(withAlpha(QColor::fromRgba(brand::kGold), alpha));
  painter.drawText(runeAt, runeText());
  painter.drawText(runeAt, runeText());
  const qreal runeCentre = runeAt.x() + rm.horizontalAdvance(runeText()) / 2;
  x += rm.horizontalAdvance(runeText());

  painter.setFont(letters);
  painter.setPen(letterColour);
  painter.drawText(QPointF(x, baseline), kTail);

  const qreal intensity = boltIntensity();
  if (intensity > 0.02) {
    // The bolt's centre line is laid on the rune, wherever the faces put it.
    painter.translate(runeCentre - kBoltX * width(), 0);
    paintBolt(painter, size(), bolt_, intensity, m_.strokeScale());
  }
}

}  // namespace tavrune
