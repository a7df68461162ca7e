/*
 * Shows a target time as a ticking line of text beside an icon and reports once when that time has
 * passed. The constructor, setUntil and the timer's tick all set the label from text(), which
 * measures the target against the shared Clock. tick also holds the latch that keeps onDone from
 * running twice for one target, and setUntil opens it again.
 */
#include "features/store/wheel/presentation/views/spin_countdown.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "features/store/cosmetics/presentation/views/daily_countdown.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tavrune {

SpinCountdown::SpinCountdown(QDateTime until, std::function<void()> onDone, QWidget* parent)
    : QWidget(parent), until_(std::move(until)), onDone_(std::move(onDone)) {
  setObjectName(QStringLiteral("wheel_countdown"));
  const Theme& theme = currentTheme();
  // Without this attribute a QWidget subclass that has no paintEvent of its own would not draw the
  // style sheet's background.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#wheel_countdown{background:%1;border-radius:14px;}").arg(theme.inputFill.name()));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 8, 16, 8);
  row->setSpacing(8);
  row->addWidget(materialIconLabel(QStringLiteral("schedule"), 18, theme.onSurfaceVariant, this));
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("wheel_countdown_text"));
  label_->setTextFormat(Qt::PlainText);
  row->addWidget(label_);
  timer_ = Clock::instance().createTimer(this);
  connect(timer_, &Timer::timeout, this, &SpinCountdown::tick);
  timer_->start(1000);
  label_->setText(text());
}

SpinCountdown::~SpinCountdown() {
  if (timer_) timer_->stop();
}

void SpinCountdown::setUntil(const QDateTime& until) {
  // An equal target leaves the latch alone, so setting the same time again cannot run onDone a
  // second time.
  if (until == until_) return;
  until_ = until;
  fired_ = false;
  label_->setText(text());
}

QString SpinCountdown::text() const {
  const qint64 remaining = until_.toMSecsSinceEpoch() - Clock::instance().nowMs();
  return L10n::t(QStringLiteral("wheel_cooldown")) + QLatin1Char(' ') + dailyCountdownText(remaining);
}

void SpinCountdown::tick() {
  label_->setText(text());
  // The target must lie strictly before now: at the very millisecond of the target the callback
  // still waits for the next tick.
  if (fired_ || until_.toMSecsSinceEpoch() >= Clock::instance().nowMs()) return;
  // Set before the call, so that an onDone which calls setUntil with a new target keeps the latch
  // it has just opened.
  fired_ = true;
  if (onDone_) onDone_();
}

}  // namespace tavrune
