#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tavrune {

// The day's chess puzzle as the page holds it: the position (64 cells, a8
// first), the caption, the from-square picked by a first tap, and the
// result line. The client never checks a move; the service says whether it
// solves the puzzle. Moves may follow one another before their answers
// come; each answer is shown as it comes, and the first right one locks the
// puzzle: no later answer changes anything.
class DailyPuzzle {
 public:
  struct Move {
    QString from;
    QString to;
  };

  // "a8" for cell 0, "h8" for 7, "a1" for 56, "h1" for 63.
  static QString squareName(int cell);

  // The reply of "/puzzle/today": the board padded with "." or cut to 64,
  // and the caption.
  void load(const QJsonObject& reply);
  const QString& board() const { return board_; }
  const QString& caption() const { return caption_; }
  int chosen() const { return chosen_; }
  bool solved() const { return solved_; }
  const QString& message() const { return message_; }

  // A tap on a cell: the first picks the from-square, the second ends the
  // choice and gives the move to send (none for the same square again, or
  // once solved).
  std::optional<Move> tap(int cell);
  // The service's answer to the move sent.
  void answered(const QJsonObject& reply);

 private:
  QString board_ = QString(64, QLatin1Char('.'));
  QString caption_;
  int chosen_ = -1;
  bool solved_ = false;
  QString message_;
};

}  // namespace tavrune
