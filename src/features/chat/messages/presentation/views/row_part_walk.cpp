/*
 * Moves the keyboard through the pressable nodes of a row's painted tree. The position is held as
 * a path of child keys, not as a pointer, so it is resolved afresh in whatever tree the caller
 * passes, and a piece that has gone resolves to nothing. Each key press first resolves the path,
 * then steps along the collected paths or presses the piece it finds.
 */
#include "features/chat/messages/presentation/views/row_part_walk.h"

#include <QKeyEvent>

#include <algorithm>

namespace tavrune {

namespace {

// Depth first, a parent before its children. The root is left out even when it can be pressed,
// since an empty path stands for the row itself.
void collectPressable(const PaintedNode& node, const QStringList& path, QList<QStringList>& into) {
  if (!path.isEmpty() && node.press) into.append(path);
  for (const PaintedNode& child : node.children) collectPressable(child, path + QStringList{child.key}, into);
}

PaintedNode* childOf(PaintedNode& node, const QString& key) {
  const auto found = std::find_if(node.children.begin(), node.children.end(),
                                  [&key](const PaintedNode& child) { return child.key == key; });
  return found == node.children.end() ? nullptr : &*found;
}

}  // namespace

QList<QStringList> RowPartWalk::pressable(const PaintedNode& row) {
  QList<QStringList> parts;
  collectPressable(row, {}, parts);
  return parts;
}

std::optional<PaintedNode> RowPartWalk::current(const std::optional<PaintedNode>& row) const {
  if (path_.isEmpty() || !row) return std::nullopt;
  PaintedNode node = *row;
  for (const QString& key : path_) {
    PaintedNode* next = childOf(node, key);
    if (!next) return std::nullopt;
    // The child lives inside node's own children, so it is moved out before node is overwritten.
    PaintedNode taken = std::move(*next);
    node = std::move(taken);
  }
  return node;
}

void RowPartWalk::markFocus(PaintedNode& row) const {
  if (path_.isEmpty()) return;
  // The piece holds the focus; the row stays selected.
  PaintedNode* at = &row;
  for (const QString& key : path_) {
    // A path that no longer resolves returns before either flag changes, so the row keeps its
    // focus.
    at = childOf(*at, key);
    if (!at) return;
  }
  row.state.focused = false;
  at->state.focused = true;
}

bool RowPartWalk::key(QKeyEvent* event, const std::optional<PaintedNode>& row, bool mirrored,
                      const std::function<std::optional<PaintedNode>()>& rowNow) {
  // The keypad flag is ignored so that the keypad's Enter and arrows work too; with Shift, Ctrl or
  // the like the key is left to the caller.
  if (!row || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  const int key = event->key();
  int step = 0;
  if (key == Qt::Key_Right) step = mirrored ? -1 : 1;
  if (key == Qt::Key_Left) step = mirrored ? 1 : -1;
  const bool onPart = current(row).has_value();
  if (step == 0) {
    if (!onPart) return false;
    if (key == Qt::Key_Escape) {
      path_.clear();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
      // The press may rebuild the row (a vote, a reaction): the piece is found again by its path.
      const std::optional<PaintedNode> part = current(rowNow ? rowNow() : row);
      if (part && part->press) part->press();
    } else {
      return false;
    }
    event->accept();
    return true;
  }
  const QList<QStringList> parts = pressable(*row);
  if (parts.isEmpty()) return false;
  // With three pieces and the last one current, Right gives 2 + 1 = 3, past the end, and clears
  // the path. A piece that is still there but can't be pressed any more gives -1 and starts from
  // the row.
  const qsizetype at = onPart ? parts.indexOf(path_) : -1;
  // From the row, forward goes to the first piece and back to the last; past
  // either end, back to the row.
  const qsizetype next = at < 0 ? (step > 0 ? 0 : parts.size() - 1) : at + step;
  if (next < 0 || next >= parts.size()) path_.clear();
  else path_ = parts.at(next);
  event->accept();
  return true;
}

}  // namespace tavrune
