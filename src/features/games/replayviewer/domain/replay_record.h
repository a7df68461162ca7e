#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tavrune {

// One replay as the viewer shows it.
struct ReplayRecord {
  QString title;  // "playerA vs playerB"
  QString game = QStringLiteral("chess");
  QStringList boards;  // one text per position, first to last

  static ReplayRecord fromJson(const QJsonObject& replay);
};

// A board text as one text per cell: `cells` of them, a short text leaving
// the rest empty, extra characters dropped.
QStringList replayCells(const QString& board, int cells);
// A connect-four text (row 0 the bottom) as the board view's cells (row 0
// the top).
QStringList connect4ReplayCells(const QString& board);

// A list row's lines: "playerA  vs  playerB", and the result with the moves
// ("rp_won: name" or "rp_draw", "  ·  ", moves, " rp_moves").
QString replayRowTitle(const QJsonObject& item);
QString replayRowDetail(const QJsonObject& item);

}  // namespace tavrune
