#include "shared/game_ui/board_cells.h"

#include "core/app_kernel/l10n.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace tavrune {

namespace {

// The board's own key and focus events, read before the board's handlers:
// the board widgets need no handlers of their own for the keyboard.
class BoardKeys : public QObject {
 public:
  BoardKeys(QWidget* board, BoardCells& cells) : QObject(board), cells_(cells) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != parent()) return false;
    auto* board = static_cast<QWidget*>(watched);
    switch (event->type()) {
      case QEvent::KeyPress: return cells_.boardKeyPress(static_cast<QKeyEvent*>(event));
      case QEvent::FocusIn: cells_.boardFocusIn(static_cast<QFocusEvent*>(event)); break;
      case QEvent::FocusOut: board->update(); break;
      case QEvent::MouseButtonPress: cells_.boardMousePress(); break;
      default: break;
    }
    return false;
  }

 private:
  BoardCells& cells_;
};

}  // namespace

BoardCells::BoardCells(QWidget* board, int rows, int columns) : board_(board), rows_(rows), columns_(columns) {
  board_->installEventFilter(new BoardKeys(board_, *this));
  board_->setFocusPolicy(Qt::StrongFocus);
  // The board marks its keyboard cell itself; a ring round the whole board says nothing.
  board_->setProperty("tavruneOwnFocusMark", true);
}

void BoardCells::setKeyCell(int cell) {
  const int clamped = std::clamp(cell, 0, rows_ * columns_ - 1);
  if (clamped == cursor_) return;
  cursor_ = clamped;
  moved();
}

int BoardCells::markedCell() const { return board_->hasFocus() && keysInUse_ ? cursor_ : -1; }

void BoardCells::moved() {
  board_->update();
  if (board_->hasFocus()) PaintedAccessible::announceFocus(board_);
}

bool BoardCells::boardKeyPress(QKeyEvent* event) {
  if (event->modifiers() & ~(Qt::KeypadModifier)) return false;
  const int row = cursor_ / columns_;
  const int column = cursor_ % columns_;
  // The board is drawn the same in every language: Left is the column to its left.
  switch (event->key()) {
    case Qt::Key_Left:
      setKeyCell(row * columns_ + std::max(0, column - 1));
      break;
    case Qt::Key_Right:
      setKeyCell(row * columns_ + std::min(columns_ - 1, column + 1));
      break;
    case Qt::Key_Up:
      setKeyCell(std::max(0, row - 1) * columns_ + column);
      break;
    case Qt::Key_Down:
      setKeyCell(std::min(rows_ - 1, row + 1) * columns_ + column);
      break;
    case Qt::Key_Home:
      setKeyCell(row * columns_);
      break;
    case Qt::Key_End:
      setKeyCell(row * columns_ + columns_ - 1);
      break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (cellTappable(cursor_)) tapCell(cursor_);
      break;
    default:
      return false;
  }
  if (!keysInUse_) {
    keysInUse_ = true;
    board_->update();
  }
  event->accept();
  return true;
}

void BoardCells::boardFocusIn(QFocusEvent* event) {
  // Come to by the keys, the board shows where they stand; by a click, not
  // until a key is used. A window coming back keeps what it showed.
  switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason: keysInUse_ = true; break;
    case Qt::MouseFocusReason: keysInUse_ = false; break;
    default: break;
  }
  board_->update();
  PaintedAccessible::announceFocus(board_);
}

QStringList BoardCells::paintedKeys() const {
  QStringList keys;
  keys.reserve(rows_ * columns_);
  for (int cell = 0; cell < rows_ * columns_; ++cell) keys << QString::number(cell);
  return keys;
}

std::optional<PaintedNode> BoardCells::paintedNode(const QString& key) const {
  bool ok = false;
  const int cell = key.toInt(&ok);
  if (!ok || cell < 0 || cell >= rows_ * columns_) return std::nullopt;
  PaintedNode node;
  node.key = key;
  node.role = QAccessible::Cell;
  node.name = cellName(cell);
  node.rect = cellBox(cell);
  node.state.focusable = true;
  node.state.focused = board_->hasFocus() && cell == cursor_;
  if (cellTappable(cell)) {
    QPointer<QWidget> board(board_);
    auto* self = const_cast<BoardCells*>(this);
    node.press = [board, self, cell] {
      // Asked again at the press: the board may have moved on since it was read.
      if (board && self->cellTappable(cell)) self->tapCell(cell);
    };
  }
  describeCell(cell, node);
  return node;
}

QString BoardCells::paintedKeyAt(const QPoint& local) const {
  for (int cell = 0; cell < rows_ * columns_; ++cell) {
    if (cellBox(cell).contains(local)) return QString::number(cell);
  }
  return {};
}

QStringList BoardCells::paintedFocus() const {
  return board_->hasFocus() ? QStringList{QString::number(cursor_)} : QStringList{};
}

void BoardCells::boardMousePress() {
  if (!keysInUse_) return;
  keysInUse_ = false;
  board_->update();
}

void BoardCells::describeCell(int, PaintedNode&) const {}

QString BoardCells::rowColumnName(int row, int column) {
  return L10n::t(QStringLiteral("a11y_row_column"))
      .replace(QLatin1String("{r}"), QString::number(row + 1))
      .replace(QLatin1String("{c}"), QString::number(column + 1));
}

void keepBoardKeyboard(QWidget* previous, QWidget* next) {
  QWidget* focus = QApplication::focusWidget();
  if (!previous || !next || !focus || !previous->isAncestorOf(focus)) return;
  const auto* was = dynamic_cast<const BoardCells*>(focus);
  if (!was || focus->objectName().isEmpty()) return;
  QWidget* board = next->findChild<QWidget*>(focus->objectName());
  auto* now = dynamic_cast<BoardCells*>(board);
  if (!now) return;
  now->setKeyCell(was->keyCell());
  now->keysInUse_ = was->keysInUse_;
  board->setFocus(Qt::OtherFocusReason);
}

}  // namespace tavrune
