#pragma once

#include "shared/a11y/painted_accessible.h"

#include <QList>
#include <QStringList>

#include <optional>

class QKeyEvent;

namespace tavrune {

// The keyboard's piece inside the current row of a painted message list:
// Right and Left (mirrored right to left) walk the row's pressable pieces
// (chips, poll options, links, pictures, a voice note's controls, bot
// buttons) and back to the row past either end; Enter or Space presses the
// piece, Escape goes back to the row. A list keeps one and gives it the node
// of its current row.
class RowPartWalk {
 public:
  // The piece's path under the row; empty: the row itself.
  const QStringList& path() const { return path_; }
  void clear() { path_.clear(); }

  // The piece the keyboard is on inside `row`, if it is still there.
  std::optional<PaintedNode> current(const std::optional<PaintedNode>& row) const;
  // Moves the focus mark of `row` onto the piece the keyboard is on.
  void markFocus(PaintedNode& row) const;
  // A key for the current row (none without one); true when it was the
  // walk's. The press of a piece may rebuild the row: `row` is read again
  // through `rowNow` at the press.
  bool key(QKeyEvent* event, const std::optional<PaintedNode>& row, bool mirrored,
           const std::function<std::optional<PaintedNode>()>& rowNow);

  // The paths of the pressable pieces of `row`, in reading order.
  static QList<QStringList> pressable(const PaintedNode& row);

 private:
  QStringList path_;
};

}  // namespace tavrune
