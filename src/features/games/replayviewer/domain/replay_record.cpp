#include "features/games/replayviewer/domain/replay_record.h"

#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"

namespace tavrune {

ReplayRecord ReplayRecord::fromJson(const QJsonObject& replay) {
  ReplayRecord r;
  r.title = json::text(replay.value(QLatin1String("playerA"))) + QStringLiteral(" vs ") +
            json::text(replay.value(QLatin1String("playerB")));
  r.game = json::text(replay.value(QLatin1String("game")));
  r.boards = json::texts(replay.value(QLatin1String("boards")));
  return r;
}

QStringList replayCells(const QString& board, int cells) {
  QStringList out;
  out.reserve(cells);
  for (int i = 0; i < cells; ++i) out.append(i < board.size() ? QString(board.at(i)) : QString());
  return out;
}

QStringList connect4ReplayCells(const QString& board) {
  const QStringList bottomFirst = replayCells(board, 42);
  QStringList out;
  out.reserve(42);
  for (int row = 5; row >= 0; --row) {
    for (int col = 0; col < 7; ++col) {
      const QString& mark = bottomFirst.at(row * 7 + col);
      out.append(mark == QLatin1String("R") || mark == QLatin1String("Y") ? mark : QString());
    }
  }
  return out;
}

QString replayRowTitle(const QJsonObject& item) {
  return json::text(item.value(QLatin1String("playerA"))) + QStringLiteral("  vs  ") +
         json::text(item.value(QLatin1String("playerB")));
}

QString replayRowDetail(const QJsonObject& item) {
  const QString winner = json::text(item.value(QLatin1String("winner")));
  const QString result = winner.isEmpty() ? L10n::t(QStringLiteral("rp_draw"))
                                          : L10n::t(QStringLiteral("rp_won")) + QStringLiteral(": ") + winner;
  return result + QStringLiteral("  ·  ") + json::text(item.value(QLatin1String("moves"))) + QLatin1Char(' ') +
         L10n::t(QStringLiteral("rp_moves"));
}

}  // namespace tavrune
