#include "features/chat/chat/presentation/views/message_list_model.h"

#include "features/chat/chat/presentation/controllers/chat_page_model.h"
#include "features/chat/messages/domain/entities/chat_message.h"
#include "features/chat/messages/domain/markup/message_tile_rules.h"

namespace tavrune {

MessageListModel::MessageListModel(ChatPageModel& page, QObject* parent) : QAbstractListModel(parent), page_(&page) {
  // Qt's contract: begin before the records change, end after. Stale facts
  // go at the end, before the views hear of the change and ask.
  connect(&page, &ChatPageModel::messagesAboutToReset, this, [this] {
    beforeReset_ = page_->messages();
    beginResetModel();
  });
  connect(&page, &ChatPageModel::messagesReset, this, [this] {
    raiseChangedRevisions(beforeReset_, page_->messages());
    beforeReset_ = {};
    forgetFacts();
    endResetModel();
  });
  connect(&page, &ChatPageModel::olderAboutToPrepend, this, [this](int count) { beginInsertRows({}, 0, count - 1); });
  connect(&page, &ChatPageModel::olderPrepended, this, [this](int count) {
    // The rows below keep their facts; only the new ones and the first old
    // one (it has a row above it now) are worked out.
    factsInserted(0, count);
    endInsertRows();
  });
  connect(&page, &ChatPageModel::pendingAboutToAppend, this, [this] {
    const int row = rowCount();
    beginInsertRows({}, row, row);
  });
  connect(&page, &ChatPageModel::pendingAppended, this, [this] {
    factsInserted(rowCount() - 1, 1);
    endInsertRows();
  });
  connect(&page, &ChatPageModel::messagePatched, this, [this](int row) {
    forgetFacts();
    if (page_ && row >= 0 && row < rowCount()) ++revisions_[page_->messages().id(row)];
    emit dataChanged(index(row), index(row));
  });
  connect(&page, &ChatPageModel::messageAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
  connect(&page, &ChatPageModel::messageRemoved, this, [this](int row) {
    factsRemoved(row);
    endRemoveRows();
  });
  connect(&page, &ChatPageModel::highlightChanged, this, &MessageListModel::forgetFacts);
  connect(&page, &ChatPageModel::readMarkerChanged, this, &MessageListModel::forgetFacts);
  connect(&page, &ChatPageModel::highlightChanged, this, [this] {
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {HighlightedRole});
  });
}

// Both lists run oldest first, so one walk pairs each record with its earlier
// self. A reload hands in new records without saying which changed; a record
// that differs from before (reactions, an edit, a pin) gets a new revision,
// so no cached layout of its old content is painted again. Records that came
// through unchanged share their data with the old ones and compare at once.
void MessageListModel::raiseChangedRevisions(const MessageRecords& before, const MessageRecords& after) {
  qsizetype old = 0;
  for (qsizetype row = 0; row < after.size(); ++row) {
    if (!after.hasNumericId(row)) continue;
    const qint64 id = after.id(row);
    while (old < before.size() && (!before.hasNumericId(old) || before.id(old) < id)) ++old;
    if (old < before.size() && before.id(old) == id && !before.sameRecord(old, after, row)) ++revisions_[id];
  }
}

void MessageListModel::touch(qint64 messageId) {
  if (!page_) return;
  const MessageRecords& records = page_->messages();
  for (int row = 0; row < records.size(); ++row) {
    if (records.id(row) != messageId) continue;
    const int revision = ++revisions_[messageId];
    if (row < facts_.size()) facts_[row].revision = revision;
    emit dataChanged(index(row), index(row));
  }
}

void MessageListModel::touchPoll(qint64 pollId) {
  if (!page_) return;
  const MessageRecords& records = page_->messages();
  for (int row = 0; row < records.size(); ++row) {
    const std::optional<chat::PollMarker> marker = chat::pollMarker(chat::textOf(records[row], QLatin1StringView("text")));
    if (!marker || marker->pollId != pollId) continue;
    const int revision = ++revisions_[records.id(row)];
    if (row < facts_.size()) facts_[row].revision = revision;
    emit dataChanged(index(row), index(row));
  }
}

void MessageListModel::touchAuthor(const QString& key) {
  if (!page_) return;
  const MessageRecords& records = page_->messages();
  for (int row = 0; row < records.size(); ++row) {
    if (records.author(row).toLower() != key) continue;
    const int revision = ++revisions_[records.id(row)];
    if (row < facts_.size()) facts_[row].revision = revision;
    emit dataChanged(index(row), index(row));
  }
}

MessageListModel::RowFacts MessageListModel::factsOf(int row) const {
  const qint64 id = page_->messages().id(row);
  const std::optional<qint64> highlight = page_->highlightId();
  return RowFacts{id, revisions_.value(id), showHeader(row), page_->unreadDividerAbove(row), highlight && *highlight == id};
}

void MessageListModel::factsInserted(int first, int count) {
  // Stale facts stay stale: the next read builds them all.
  if (facts_.isEmpty() || facts_.size() + count != rowCount()) {
    facts_.clear();
    return;
  }
  facts_.insert(first, count, RowFacts{});
  for (int row = first; row <= std::min(first + count, rowCount() - 1); ++row) facts_[row] = factsOf(row);
}

void MessageListModel::factsRemoved(int row) {
  if (facts_.isEmpty() || facts_.size() - 1 != rowCount() || row < 0 || row >= facts_.size()) {
    facts_.clear();
    return;
  }
  facts_.remove(row);
  // The row that moved up has a new row above it.
  if (row < rowCount()) facts_[row] = factsOf(row);
}

int MessageListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !page_) return 0;
  return static_cast<int>(page_->messages().size());
}

bool MessageListModel::showHeader(int row) const { return !page_->messages().continuesGroup(row); }

const MessageListModel::RowFacts& MessageListModel::facts(int row) const {
  static const RowFacts none;
  const int count = rowCount();
  if (row < 0 || row >= count) return none;
  if (facts_.size() != count) {
    facts_.clear();
    facts_.reserve(count);
    for (int i = 0; i < count; ++i) facts_.append(factsOf(i));
  }
  return facts_[row];
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
  if (!page_ || !index.isValid() || index.row() >= rowCount()) return {};
  const MessageRecords& records = page_->messages();
  const int row = index.row();
  switch (role) {
    case RecordRole: return records.at(row);
    case IdRole: return records.id(row);
    case RevisionRole: return revisions_.value(records.id(row));
    case ShowHeaderRole: return showHeader(row);
    case UnreadDividerRole: return page_->unreadDividerAbove(row);
    case HighlightedRole: return page_->highlightId() && *page_->highlightId() == records.id(row);
    case Qt::DisplayRole: return chat::textOf(records.at(row), QLatin1StringView("text"));
    default: return {};
  }
}

}  // namespace tavrune
