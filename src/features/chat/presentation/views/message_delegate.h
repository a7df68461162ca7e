#pragma once

#include "features/chat/presentation/views/message_row_layout.h"

#include <QHash>
#include <QStyledItemDelegate>

#include <memory>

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
  void invalidate() { cache_.clear(); }
  int cachedLayouts() const { return static_cast<int>(cache_.size()); }

 private:
  QString viewer_;
  RowStyle style_;
  mutable QHash<QString, std::shared_ptr<const RowLayout>> cache_;
};

}  // namespace tavrune
