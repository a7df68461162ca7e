#include "features/games/chesspuzzle/domain/daily_puzzle.h"

#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"

namespace tavrune {

QString DailyPuzzle::squareName(int cell) {
  return QString(QChar(u'a' + cell % 8)) + QString::number(8 - cell / 8);
}

void DailyPuzzle::load(const QJsonObject& reply) {
  board_ = json::text(reply.value(QLatin1String("board"))).leftJustified(64, QLatin1Char('.'), true);
  caption_ = json::text(reply.value(QLatin1String("caption")));
}

std::optional<DailyPuzzle::Move> DailyPuzzle::tap(int cell) {
  if (solved_ || cell < 0 || cell > 63) return std::nullopt;
  if (chosen_ < 0) {
    chosen_ = cell;
    return std::nullopt;
  }
  const int from = chosen_;
  chosen_ = -1;
  if (from == cell) return std::nullopt;
  return Move{squareName(from), squareName(cell)};
}

void DailyPuzzle::answered(const QJsonObject& reply) {
  if (solved_) return;
  if (!json::isTrue(reply.value(QLatin1String("correct")))) {
    message_ = L10n::t(QStringLiteral("cp_wrong"));
    return;
  }
  const qint64 reward = json::toInt(reply.value(QLatin1String("reward")));
  const qint64 streak = json::toInt(reply.value(QLatin1String("streak")));
  solved_ = true;
  message_ = L10n::t(QStringLiteral("cp_correct"));
  if (reward > 0) message_ += QStringLiteral("  +") + QString::number(reward) + QStringLiteral("🪙");
  if (streak > 1) message_ += QStringLiteral("  🔥") + QString::number(streak);
}

}  // namespace tavrune
