/*
 * Runs a timing game in which an arrow sweeps to and fro and three hits in a row on the middle
 * zone win. The arrow's place is not stored but computed by value() from the clock, so painting
 * and shooting agree without a shared step. shoot() judges the place, updates the streak and
 * restarts the sweep faster after a hit. Two timers serve the display alone: one repaints while
 * the game is visible, the other ends the hit or miss flash.
 */
#include "features/games/caravan/presentation/task_minigames/caravan_minigames.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "features/games/caravan/presentation/world/caravan_draw_kit.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tavrune {

namespace {

// Paints the strip from the game's value() and flash() and keeps no state of its own, so a plain
// update() is enough to refresh it.
class CvAimRange final : public QWidget {
 public:
  explicit CvAimRange(const CaravanAimGame& game, QWidget* parent) : QWidget(parent), game_(game) {
    setObjectName(QStringLiteral("cvAimRange"));
    setFixedHeight(62);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset is half of the 1.5 wide border pen, which keeps the border inside the widget.
    const QRectF strip = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath shape;
    shape.addRoundedRect(strip, 12, 12);
    p.save();
    p.setClipPath(shape);
    const double w = width();
    const double h = height();
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor::fromRgba(0xFF221A12));
    g.setColorAt(1, QColor::fromRgba(0xFF14100A));
    p.fillRect(rect(), g);
    p.setPen(cvStroke(QColor::fromRgba(0x26FFE0B0), 1.5));
    for (double x = 0.1 * w; x < w; x += 0.1 * w) p.drawLine(QPointF(x, h - 8), QPointF(x, h - 3));
    const int flash = game_.flash();
    // These edges are the hit window of shoot(); change both together. The zone is green after a
    // hit, red after a miss and gold otherwise.
    p.fillRect(QRectF(QPointF(0.41 * w, 0), QPointF(0.59 * w, h)),
               QColor::fromRgba(flash > 0 ? 0x6637C871 : flash < 0 ? 0x44E23B3B : 0x33F2C14E));
    p.setPen(cvStroke(QColor::fromRgba(0x66F2C14E), 2));
    p.drawLine(QPointF(0.41 * w, 0), QPointF(0.41 * w, h));
    p.drawLine(QPointF(0.59 * w, 0), QPointF(0.59 * w, h));
    const QPointF t(0.5 * w, h / 2);
    cvDisc(p, t, 13, QColor::fromRgba(0xFFE8DCC0));
    p.setPen(cvStroke(QColor::fromRgba(0xFFB0432F), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(t, 9, 9);
    cvDisc(p, t, 3.5, QColor::fromRgba(0xFFB0432F));
    // The 8 pixel margin leaves room for the arrow head, 6 to each side. At a width of 340 the
    // values 0, 0.5 and 1 land on 8, 170 and 332.
    const double x = 8 + (w - 16) * game_.value();
    const QColor cream(0xFFEFE3CC);
    p.setPen(cvStroke(cream, 3, Qt::RoundCap));
    p.drawLine(QPointF(x, 12), QPointF(x, h - 16));
    QPainterPath head(QPointF(x, h - 6));
    head.lineTo(x - 6, h - 16);
    head.lineTo(x + 6, h - 16);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(cream);
    p.drawPath(head);
    p.setPen(cvStroke(cream, 2.4, Qt::RoundCap));
    p.drawLine(QPointF(x, 12), QPointF(x - 5, 6));
    p.drawLine(QPointF(x, 12), QPointF(x + 5, 6));
    // Drops the rounded clip first, as it would cut off the outer half of the border drawn next.
    p.restore();
    p.setPen(cvStroke(QColor::fromRgba(0x33C9A45C), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
  }

 private:
  const CaravanAimGame& game_;
};

}  // namespace

CaravanAimGame::CaravanAimGame(std::function<void()> onComplete, QWidget* parent)
    : QWidget(parent), onComplete_(std::move(onComplete)) {
  setObjectName(QStringLiteral("cvAim"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  range_ = new CvAimRange(*this, this);
  column->addWidget(range_);
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  // One dot for each hit needed; the count matches the 3 tested in shoot().
  for (int k = 0; k < 3; ++k) {
    auto* dot = new QWidget(this);
    dot->setObjectName(QStringLiteral("cvAimDot"));
    dot->setFixedSize(14, 14);
    dots_.append(dot);
    row->addWidget(dot);
  }
  row->addStretch(1);
  shoot_ = new QPushButton(materialIcon(QStringLiteral("arrow_forward"), Qt::white, 18),
                           L10n::t(QStringLiteral("cv_task_aim")), this);
  shoot_->setObjectName(QStringLiteral("cvAimShoot"));
  shoot_->setIconSize(QSize(18, 18));
  shoot_->setCursor(Qt::PointingHandCursor);
  shoot_->setStyleSheet(QStringLiteral(
      "#cvAimShoot{background:#B0432F;color:white;font-weight:800;padding:12px 22px;border-radius:12px;border:none;}"));
  row->addWidget(shoot_);
  column->addLayout(row);
  connect(shoot_, &QPushButton::clicked, this, &CaravanAimGame::shoot);
  showStreak();
}

void CaravanAimGame::showStreak() {
  for (int k = 0; k < dots_.size(); ++k) {
    dots_[k]->setStyleSheet(k < hits_ ? QStringLiteral("background:#37C871;border:1px solid #2A9455;border-radius:7px;")
                                      : QStringLiteral("background:#2E2417;border:1px solid rgba(201,164,92,0.2);"
                                                       "border-radius:7px;"));
  }
}

// A triangle wave: periodMs_ is the time of one crossing, so there and back takes two. From 0 with
// a period of 1100, 1650 ms give 1.5, which folds back to 0.5 on the way left.
double CaravanAimGame::value() const {
  if (!sweepStartMs_) return sweepFrom_;
  const double s = sweepFrom_ + static_cast<double>(Clock::instance().nowMs() - *sweepStartMs_) / periodMs_;
  // The lower bound covers a clock that steps back, as fmod would otherwise give a negative place.
  const double u = std::fmod(std::max(0.0, s), 2.0);
  return u <= 1 ? u : 2 - u;
}

// The sweep sets off to the right from the given place, whichever way the arrow was heading.
void CaravanAimGame::restartSweep(double from, qint64 periodMs) {
  sweepFrom_ = from;
  periodMs_ = periodMs;
  sweepStartMs_ = Clock::instance().nowMs();
}

void CaravanAimGame::shoot() {
  // Read once, so that the judged place is also the one the next sweep starts from.
  const double v = value();
  // The window's ends as written, not |v - 0.5| < 0.09, which in doubles
  // takes 0.59 in and leaves 0.41 out.
  const bool hit = v > 0.41 && v < 0.59;
  flash_ = hit ? 1 : -1;
  if (!hit) {
    // A miss clears the streak but leaves the sweep running at its present speed. After two hits
    // that is 720, and the next hit, counted as the first, brings it back to 900.
    hits_ = 0;
  } else {
    ++hits_;
    CvHaptics::lightTick();
  }
  showStreak();
  if (hit && hits_ >= 3) {
    range_->update();
    // Kept as the last step on this path, so nothing here depends on the game still being open
    // after the callback.
    if (onComplete_) onComplete_();
    return;
  }
  if (hit) restartSweep(v, kPeriods[std::clamp(hits_, 0, 2)]);
  range_->update();
  if (!flashTimer_) {
    flashTimer_ = Clock::instance().createTimer(this);
    flashTimer_->setSingleShot(true);
    connect(flashTimer_, &Timer::timeout, this, [this] {
      flash_ = 0;
      range_->update();
    });
  }
  // Restarting gives a second shot within kFlashMs its full flash time.
  flashTimer_->stop();
  flashTimer_->start(kFlashMs);
}

void CaravanAimGame::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first showing starts the sweep; a later one just resumes the repaints.
  if (!sweepStartMs_) restartSweep(0, kPeriods[0]);
  if (!frames_) {
    frames_ = Clock::instance().createTimer(this);
    connect(frames_, &Timer::timeout, range_, qOverload<>(&QWidget::update));
  }
  frames_->start(kFrameMs);
}

void CaravanAimGame::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Saves repaints only. The sweep follows the clock, so the arrow has moved on when the game is
  // shown again.
  if (frames_) frames_->stop();
}

}  // namespace tavrune
