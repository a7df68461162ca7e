// What the message list tells the keyboard and assistive technology: the
// row the keyboard is on, and every row as a piece with its own pieces.
#include "features/chat/chat/presentation/controllers/chat_page_model.h"
#include "features/chat/chat/presentation/views/message_delegate.h"
#include "features/chat/chat/presentation/views/message_list_model.h"
#include "features/chat/chat/presentation/views/message_list_view.h"
#include "features/chat/messages/domain/entities/chat_message.h"
#include "features/chat/messages/presentation/views/message_row_accessible.h"

#include <QApplication>
#include <QKeyEvent>
#include <QFocusEvent>
#include <QPointer>

#include <algorithm>

namespace tavrune {

namespace {

// Rows still on their way have no id yet: they go by their place.
const QString kPendingRowKey = QStringLiteral("pending");

}  // namespace

QString MessageListView::keyOfRow(int row) const {
  const qint64 id = model_->data(model_->index(row), MessageListModel::IdRole).toLongLong();
  return id != 0 ? QString::number(id) : kPendingRowKey + QString::number(row);
}

int MessageListView::rowOfKey(const QString& key) const {
  if (key.startsWith(kPendingRowKey)) {
    bool ok = false;
    const int row = key.mid(kPendingRowKey.size()).toInt(&ok);
    return ok && row >= 0 && row < model_->rowCount() && keyOfRow(row) == key ? row : -1;
  }
  bool ok = false;
  const qint64 id = key.toLongLong(&ok);
  if (!ok) return -1;
  const int row = rowOf(id);
  return row < model_->rowCount() ? row : -1;
}

QStringList MessageListView::paintedKeys() const {
  QStringList keys;
  const int rows = model_->rowCount();
  keys.reserve(rows);
  for (int row = 0; row < rows; ++row) keys << keyOfRow(row);
  return keys;
}

std::optional<PaintedNode> MessageListView::paintedNode(const QString& key) const {
  const int row = rowOfKey(key);
  if (row < 0) return std::nullopt;
  const QModelIndex index = model_->index(row);
  const QRect rect = visualRect(index).translated(viewport()->pos());
  const auto layout = delegate_->layoutFor(index, viewport()->width());
  const bool focused = hasFocus() && currentIndex().row() == row;
  QPointer<MessageListView> self(const_cast<MessageListView*>(this));
  // A row that goes on its author's run shows no name; it is read with it.
  const QString author = layout->name.isEmpty() && !layout->system ? chat::textOf(recordAt(row), QLatin1StringView("username"))
                                                                   : QString();
  PaintedNode node = messageRowNode(*layout, key, rect.topLeft(), focused, author,
                                    [self, key](const RowLayout::Hit& hit, const QPointF& local) {
                                      if (!self) return;
                                      const int at = self->rowOfKey(key);
                                      if (at >= 0) self->tapRow(at, hit, local);
                                    });
  if (focused) partWalk_.markFocus(node);
  return node;
}

QString MessageListView::paintedKeyAt(const QPoint& local) const {
  const QModelIndex index = indexAt(local - viewport()->pos());
  return index.isValid() ? keyOfRow(index.row()) : QString();
}

QStringList MessageListView::paintedFocus() const {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return {};
  QStringList path{keyOfRow(current.row())};
  if (currentPartNode()) path += partWalk_.path();
  return path;
}

std::optional<PaintedNode> MessageListView::currentRowNode() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? paintedNode(keyOfRow(current.row())) : std::nullopt;
}

std::optional<PaintedNode> MessageListView::currentPartNode() const { return partWalk_.current(currentRowNode()); }

bool MessageListView::partKey(QKeyEvent* event) {
  QPointer<MessageListView> self(this);
  if (!partWalk_.key(event, currentRowNode(), layoutDirection() == Qt::RightToLeft,
                     [self] { return self ? self->currentRowNode() : std::nullopt; })) {
    return false;
  }
  if (!self) return true;
  viewport()->update();
  PaintedAccessible::announceFocus(this);
  return true;
}


QList<QWidget*> MessageListView::paintedOverlays() const {
  QList<QWidget*> overlays{hoverBar_};
  for (const QPointer<QWidget>& control : standing_) {
    if (control) overlays.append(control);
  }
  return overlays;
}

bool MessageListView::keyboardOnList() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == this || (hoverBar_ && hoverBar_->isAncestorOf(focus)));
}

void MessageListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QListView::currentChanged(current, previous);
  if (current != previous) partWalk_.clear();
  if (!hasFocus() || !current.isValid()) return;
  const qint64 id = model_->data(current, MessageListModel::IdRole).toLongLong();
  if (id != hoveredId_) {
    hoveredId_ = id;
    placeHoverBar();
  }
  PaintedAccessible::announceFocus(this);
}

void MessageListView::focusInEvent(QFocusEvent* event) {
  // A click into the list only gives it the keys: the rows stay where the
  // pointer found them, so a press that follows lands on what it aimed at.
  if (event->reason() == Qt::MouseFocusReason) {
    QListView::focusInEvent(event);
    viewport()->update();
    return;
  }
  // The keyboard arrives on the newest message, or where it was (the list
  // view would start on the oldest).
  const bool arriving = !currentIndex().isValid() && model_->rowCount() > 0;
  if (arriving) setCurrentIndex(model_->index(model_->rowCount() - 1));
  QListView::focusInEvent(event);
  if (!arriving && currentIndex().isValid()) {
    scrollTo(currentIndex());
    currentChanged(currentIndex(), currentIndex());
  }
  viewport()->update();
}

void MessageListView::focusOutEvent(QFocusEvent* event) {
  QListView::focusOutEvent(event);
  viewport()->update();
  // Out to the bar of the row, the bar stays; elsewhere it follows the pointer.
  if (!keyboardOnList() && !underMouse() && !QApplication::activePopupWidget()) setHovered(-1);
}

}  // namespace tavrune
