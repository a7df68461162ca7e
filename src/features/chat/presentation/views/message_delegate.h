#pragma once

#include "features/chat/presentation/views/message_row_layout.h"

#include <QHash>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <optional>

namespace tavrune {

// Paints message rows from layoutRow; sizes and hit tests read the same
// layouts, cached by (row key, width) so scrolling lays out nothing twice.
class MessageDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  MessageDelegate(QString viewer, RowStyle style, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  std::shared_ptr<const RowLayout> layoutFor(const QModelIndex& index, int width) const;
  // What a row shows beyond its record; a change reaches the cache through
  // the row's revision (MessageListModel::touch).
  void setPollLookup(std::function<std::optional<QJsonObject>(qint64 pollId)> lookup) { pollLookup_ = std::move(lookup); }
  void setBusyLookup(std::function<QSet<QString>(qint64 messageId)> lookup) { busyLookup_ = std::move(lookup); }
  void invalidate() { cache_.clear(); }
  int cachedLayouts() const { return static_cast<int>(cache_.size()); }

 private:
  // What a cached layout depends on besides the style. Patches raise the
  // revision, so the record itself is never hashed; pending rows (all id 0)
  // are told apart by their text.
  struct RowKey {
    qint64 id = 0;
    int revision = 0;
    int width = 0;
    int flags = 0;  // header, divider, highlight
    QString pendingText;
    bool operator==(const RowKey&) const = default;
  };
  friend size_t qHash(const RowKey& k, size_t seed) {
    return qHashMulti(seed, k.id, k.revision, k.width, k.flags, k.pendingText);
  }

  QString viewer_;
  RowStyle style_;
  std::function<std::optional<QJsonObject>(qint64)> pollLookup_;
  std::function<QSet<QString>(qint64)> busyLookup_;
  mutable QHash<RowKey, std::shared_ptr<const RowLayout>> cache_;
};

}  // namespace tavrune
