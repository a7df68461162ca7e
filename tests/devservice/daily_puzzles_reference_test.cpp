// The stand-in's chess puzzles, each checked against the rules engine and
// an independent one: the board, White to move, is a legal position; the
// answer is a legal plain move (no promotion, no castling: the solve carries
// only two squares); and stockfish finds it the one winning move (the only
// mate of a mate puzzle, the only move keeping White ahead otherwise).
// Skipped where stockfish is not installed (scripts/setup installs it).
#include "features/games/chess/domain/chess_position.h"
#include "support/daily_puzzles.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace tavrune {
namespace {

int puzzleSquare(const QString& name) { return (name.at(0).unicode() - 'a') + 8 * (8 - name.mid(1).toInt()); }

// The board as a FEN, White to move, no castling or en passant.
QString puzzleFen(const QString& board) {
  QString fen;
  for (int rank = 0; rank < 8; ++rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const QChar c = board.at(rank * 8 + file);
      if (c == QLatin1Char('.')) {
        ++empty;
        continue;
      }
      if (empty) fen += QString::number(empty);
      empty = 0;
      fen += c;
    }
    if (empty) fen += QString::number(empty);
    if (rank < 7) fen += QLatin1Char('/');
  }
  return fen + QStringLiteral(" w - - 0 1");
}

struct EngineLine {
  int multipv = 0;
  bool mate = false;
  int score = 0;  // moves to mate, or centipawns
  QString move;
};

// The last reported line of each of the best `lines` moves at `depth`.
QList<EngineLine> stockfishLines(const QString& fen, int depth, int lines) {
  QString program = QStandardPaths::findExecutable(QStringLiteral("stockfish"));
  if (program.isEmpty()) program = QStandardPaths::findExecutable(QStringLiteral("stockfish"), {QStringLiteral("/usr/games")});
  if (program.isEmpty()) return {};
  QProcess engine;
  engine.start(program, {});
  if (!engine.waitForStarted(5000)) return {};
  engine.write(QStringLiteral("uci\nsetoption name Threads value 1\nsetoption name MultiPV value %1\nposition fen %2\n"
                              "go depth %3\n")
                   .arg(lines)
                   .arg(fen)
                   .arg(depth)
                   .toUtf8());
  QMap<int, EngineLine> best;
  static const QRegularExpression info(
      QStringLiteral(R"(^info depth (\d+) .*multipv (\d+) score (cp|mate) (-?\d+).* pv (\S+))"));
  while (true) {
    while (!engine.canReadLine()) {
      if (!engine.waitForReadyRead(60000)) return {};
    }
    const QString line = QString::fromUtf8(engine.readLine()).trimmed();
    if (line.startsWith(QLatin1String("bestmove"))) break;
    const QRegularExpressionMatch m = info.match(line);
    if (!m.hasMatch() || m.captured(1).toInt() != depth) continue;
    best.insert(m.captured(2).toInt(), EngineLine{m.captured(2).toInt(), m.captured(3) == QLatin1String("mate"),
                                                  m.captured(4).toInt(), m.captured(5)});
  }
  engine.write("quit\n");
  engine.waitForFinished(2000);
  return best.values();
}

TEST(DailyPuzzlesReferenceTest, EachPuzzleIsLegalAndItsAnswerTheOneWinningMove) {
  ASSERT_FALSE(testing::dailyPuzzles().isEmpty());
  for (const testing::DailyPuzzleSpec& puzzle : testing::dailyPuzzles()) {
    SCOPED_TRACE(puzzle.board.toStdString());
    ASSERT_EQ(puzzle.board.size(), 64);
    ChessPosition position;
    for (int i = 0; i < 64; ++i) position.squares[i] = puzzle.board.at(i).toLatin1();
    position.side = 'w';
    // One king a side, and the side not to move is not in check.
    EXPECT_EQ(puzzle.board.count(QLatin1Char('K')), 1);
    EXPECT_EQ(puzzle.board.count(QLatin1Char('k')), 1);
    EXPECT_FALSE(chessSquareAttacked(position.squares, chessKingSquare(position.squares, 'b'), 'w'));
    ChessPlyList plies;
    chessLegalPlies(position, plies);
    const int from = puzzleSquare(puzzle.from);
    const int to = puzzleSquare(puzzle.to);
    bool found = false;
    for (const ChessPly& ply : plies) {
      if (ply.from == from && ply.to == to) {
        found = true;
        EXPECT_EQ(ply.kind, ChessPlyKind::Plain);
      }
    }
    EXPECT_TRUE(found) << "the answer is a legal move";

    const QList<EngineLine> lines = stockfishLines(puzzleFen(puzzle.board), 12, 3);
    if (lines.isEmpty()) GTEST_SKIP() << "stockfish is not installed";
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0].move, puzzle.from + puzzle.to);
    if (lines[0].mate) {
      EXPECT_GT(lines[0].score, 0);
      EXPECT_FALSE(lines[1].mate && lines[1].score > 0) << "a second mate: " << lines[1].move.toStdString();
    } else {
      EXPECT_GE(lines[0].score, 200);
      EXPECT_TRUE(lines[1].mate ? lines[1].score < 0 : lines[1].score < 100)
          << "a second winning move: " << lines[1].move.toStdString();
    }
  }
}

}  // namespace
}  // namespace tavrune
