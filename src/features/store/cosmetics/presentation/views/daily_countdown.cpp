/*
 * Shows the time left until a target and runs a callback once after the target has passed. A timer
 * drives tick(), which works the text out from the clock instead of counting down, so late ticks
 * do not add up to an error. The ran_ flag belongs to the current target, and setTarget() clears
 * it when the target differs.
 */
#include "features/store/cosmetics/presentation/views/daily_countdown.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tavrune {

QString dailyCountdownText(qint64 remainingMs) {
  // Whole seconds, rounded down: 90061000 ms is 90061 s and reads "25:01:01", while 999 ms already
  // reads "00:00:00".
  const qint64 s = std::max<qint64>(0, remainingMs) / 1000;
  const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  return two(s / 3600) + QLatin1Char(':') + two((s / 60) % 60) + QLatin1Char(':') + two(s % 60);
}

DailyCountdown::DailyCountdown(QDateTime target, std::function<void()> onReached, bool alreadyRan, QWidget* parent)
    : QWidget(parent), target_(std::move(target)), onReached_(std::move(onReached)), ran_(alreadyRan) {
  setObjectName(QStringLiteral("daily_countdown"));
  const Theme& theme = currentTheme();
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#daily_countdown{background:%1;border-radius:14px;}").arg(theme.inputFill.name()));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 4, 12, 4);
  row->setSpacing(6);
  row->addWidget(materialIconLabel(QStringLiteral("schedule"), 16, theme.onSurfaceVariant, this));
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("daily_countdown_text"));
  label_->setTextFormat(Qt::PlainText);
  row->addWidget(label_);
  timer_ = Clock::instance().createTimer(this);
  connect(timer_, &Timer::timeout, this, &DailyCountdown::tick);
  timer_->start(1000);
  label_->setText(text());
}

DailyCountdown::~DailyCountdown() {
  if (timer_) timer_->stop();
}

void DailyCountdown::setTarget(const QDateTime& target) {
  // An equal target keeps ran_, so setting a passed target again does not run the callback twice.
  if (target == target_) return;
  target_ = target;
  ran_ = false;
  label_->setText(text());
}

void DailyCountdown::setLabelKey(const QString& key) {
  labelKey_ = key;
  label_->setText(text());
}

QString DailyCountdown::text() const {
  const qint64 remaining = target_.toMSecsSinceEpoch() - Clock::instance().nowMs();
  return L10n::t(labelKey_) + QLatin1Char(' ') + dailyCountdownText(remaining);
}

void DailyCountdown::tick() {
  label_->setText(text());
  // At the exact target millisecond the chip still waits; a later tick runs the callback.
  if (ran_ || target_.toMSecsSinceEpoch() >= Clock::instance().nowMs()) return;
  // Set before the call, so a tick that arrives while the callback runs does not start it again.
  ran_ = true;
  if (onReached_) onReached_();
}

}  // namespace tavrune
