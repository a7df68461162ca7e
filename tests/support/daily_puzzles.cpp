#include "support/daily_puzzles.h"

namespace tavrune::testing {

const QList<DailyPuzzleSpec>& dailyPuzzles() {
  // Rank 8 first, eight cells a rank.
  static const QList<DailyPuzzleSpec> puzzles{
      // The rook's mate on the back rank.
      {QStringLiteral("......k." ".....ppp" "........" "........" "........" "........" "........" "...R..K."),
       QStringLiteral("cp_backrank"), QStringLiteral("d1"), QStringLiteral("d8")},
      // The knight's check forks king and queen (whose own mate threatens).
      {QStringLiteral("..q...k." ".....ppp" "........" "...N...." "........" "........" ".....PPP" "......K."),
       QStringLiteral("cp_winqueen"), QStringLiteral("d5"), QStringLiteral("e7")},
      // The queen's mate on the back rank.
      {QStringLiteral(".......k" "......pp" "........" "........" "........" "........" ".Q......" "......K."),
       QStringLiteral("cp_backrank"), QStringLiteral("b2"), QStringLiteral("b8")},
  };
  return puzzles;
}

const DailyPuzzleSpec& dailyPuzzleOn(qint64 day) {
  const QList<DailyPuzzleSpec>& all = dailyPuzzles();
  return all.at(static_cast<qsizetype>(((day % all.size()) + all.size()) % all.size()));
}

}  // namespace tavrune::testing
