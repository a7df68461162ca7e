/*
 * Builds the streak line and the claim message from numbers and translated words. A streak of zero
 * or less gives no line, and a balance that did not grow gives the bare message.
 */
#include "features/store/cosmetics/presentation/views/daily_reward_texts.h"

#include "core/app_kernel/l10n.h"

namespace tavrune {

QString dailyStreakLine(qint64 streak) {
  if (streak <= 0) return {};
  return QStringLiteral("🔥 ") + QString::number(streak) + QLatin1Char(' ') + L10n::t(QStringLiteral("store_day_streak"));
}

QString dailyClaimedMessage(qint64 before, qint64 after) {
  const QString claimed = L10n::t(QStringLiteral("store_daily_claimed"));
  // For example, 100 before and 150 after add "+50".
  const qint64 gain = after - before;
  if (gain <= 0) return claimed;
  return claimed + QStringLiteral("  +") + QString::number(gain) + QStringLiteral(" 🪙");
}

}  // namespace tavrune
