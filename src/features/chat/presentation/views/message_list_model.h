#pragma once

#include <QAbstractListModel>
#include <QPointer>

namespace tavrune {

class ChatPageModel;

// The page model's records as one list model; grouping and the unread
// divider are roles computed here once, not in paint code.
class MessageListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { RecordRole = Qt::UserRole + 1, ShowHeaderRole, UnreadDividerRole, HighlightedRole, IdRole };

  explicit MessageListModel(ChatPageModel& page, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  bool showHeader(int row) const;

  QPointer<ChatPageModel> page_;
};

}  // namespace tavrune
