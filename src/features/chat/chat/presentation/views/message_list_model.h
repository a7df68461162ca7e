#pragma once

#include "features/chat/messages/domain/entities/message_records.h"

#include <QAbstractListModel>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QVector>

namespace tavrune {

class ChatPageModel;

// The page model's records as one list model; grouping and the unread
// divider are roles computed here once, not in paint code.
class MessageListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { RecordRole = Qt::UserRole + 1, ShowHeaderRole, UnreadDividerRole, HighlightedRole, IdRole, RevisionRole };

  explicit MessageListModel(ChatPageModel& page, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // What a row's size depends on besides its record, in one read. The list
  // asks every row for its size on each relayout; through the roles that is a
  // dozen JSON lookups a row, here one array read after the first.
  struct RowFacts {
    qint64 id = 0;
    int revision = 0;
    bool header = true;
    bool divider = false;
    bool highlighted = false;
  };
  const RowFacts& facts(int row) const;
  // The row of this id shows something new beyond its record (a running
  // interaction): lay it out again.
  void touch(qint64 messageId);
  // Every row whose text carries this poll's marker.
  void touchPoll(qint64 pollId);
  // The rows of one author (by lower-cased name) are drawn again.
  void touchAuthor(const QString& key);

 private:
  bool showHeader(int row) const;
  void forgetFacts() { facts_.clear(); }
  RowFacts factsOf(int row) const;
  void factsInserted(int first, int count);
  void factsRemoved(int row);
  void raiseChangedRevisions(const MessageRecords& before, const MessageRecords& after);

  // Raised for an id each time its record changes, by a patch or by a reload,
  // so row layouts cached by (id, revision) never need the record hashed.
  QHash<qint64, int> revisions_;
  // Built on first use after each change of the records, the read marker or
  // the highlight; empty while stale.
  mutable QVector<RowFacts> facts_;
  // The records as they were when a reset began, until it ends.
  MessageRecords beforeReset_;

  QPointer<ChatPageModel> page_;
};

}  // namespace tavrune
