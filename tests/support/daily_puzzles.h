#pragma once

#include <QList>
#include <QString>

namespace tavrune::testing {

// The stand-in's chess puzzles, White to move: the board (64 cells, a8
// first, "." empty), the caption and the one move that solves it. No answer
// is a promotion or castling: the solve carries only the two squares.
struct DailyPuzzleSpec {
  QString board;
  QString caption;
  QString from;
  QString to;
};

const QList<DailyPuzzleSpec>& dailyPuzzles();

// The puzzle of the day `day` (days since the epoch).
const DailyPuzzleSpec& dailyPuzzleOn(qint64 day);

}  // namespace tavrune::testing
