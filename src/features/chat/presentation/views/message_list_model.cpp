/*
 * Shows the page model's messages as list rows without keeping a copy. Reads go straight to the
 * page, and the page's signals are passed on as the matching reset, insert, remove and change
 * notices for the views.
 */
#include "features/chat/presentation/views/message_list_model.h"

#include "features/chat/domain/entities/chat_message.h"
#include "features/chat/presentation/controllers/chat_page_model.h"

namespace tavrune {

MessageListModel::MessageListModel(ChatPageModel& page, QObject* parent) : QAbstractListModel(parent), page_(&page) {
  connect(&page, &ChatPageModel::messagesReset, this, [this] {
    beginResetModel();
    endResetModel();
  });
  connect(&page, &ChatPageModel::olderPrepended, this, [this](int count) {
    // A count of 20 announces rows 0 to 19, and the rows before them move down by 20.
    beginInsertRows({}, 0, count - 1);
    endInsertRows();
  });
  connect(&page, &ChatPageModel::pendingAppended, this, [this] {
    // The page already holds the new message here, so its row is the last one counted.
    const int last = rowCount() - 1;
    beginInsertRows({}, last, last);
    endInsertRows();
  });
  connect(&page, &ChatPageModel::messagePatched, this, [this](int row) { emit dataChanged(index(row), index(row)); });
  connect(&page, &ChatPageModel::messageRemoved, this, [this](int row) {
    beginRemoveRows({}, row, row);
    endRemoveRows();
  });
  connect(&page, &ChatPageModel::highlightChanged, this, [this] {
    // The signal names no row, so the whole range is announced, for this one role. An empty list
    // has no first index to give.
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {HighlightedRole});
  });
}

int MessageListModel::rowCount(const QModelIndex& parent) const {
  // A flat list has no children under a row, and a destroyed page counts as empty.
  if (parent.isValid() || !page_) return 0;
  return static_cast<int>(page_->messages().size());
}

bool MessageListModel::showHeader(int row) const {
  const QList<QJsonObject>& list = page_->messages();
  // Row 0 is settled first, which makes the look at row - 1 below valid. After that a header shows
  // under the divider, after a system notice, or when the author changes.
  if (row == 0 || page_->unreadDividerAbove(row)) return true;
  const QJsonObject& prev = list[row - 1];
  if (chat::isSystem(prev)) return true;
  return chat::textOf(prev, QLatin1StringView("username")) != chat::textOf(list[row], QLatin1StringView("username"));
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
  if (!page_ || !index.isValid() || index.row() >= rowCount()) return {};
  const QJsonObject& m = page_->messages()[index.row()];
  switch (role) {
    case RecordRole: return m;
    case IdRole: return chat::messageId(m);
    case ShowHeaderRole: return showHeader(index.row());
    case UnreadDividerRole: return page_->unreadDividerAbove(index.row());
    case HighlightedRole: return page_->highlightId() && *page_->highlightId() == chat::messageId(m);
    case Qt::DisplayRole: return chat::textOf(m, QLatin1StringView("text"));
    default: return {};
  }
}

}  // namespace tavrune
