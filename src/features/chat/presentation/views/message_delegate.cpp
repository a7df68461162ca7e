/*
 * Turns model rows into layouts and paints them. Painting and size hints both go through
 * layoutFor(), which builds a key from the row's roles, returns the cached layout if there is one,
 * and otherwise reads the record, asks the lookups and lays the row out. Layouts are shared and
 * constant, and stay cached until invalidate() empties the cache.
 */
#include "features/chat/presentation/views/message_delegate.h"

#include "core/app_kernel/app_settings.h"
#include "core/format_helpers/text_helpers.h"
#include "core/json/json_read.h"
#include "features/chat/domain/markup/message_tile_rules.h"
#include "features/chat/presentation/views/message_list_model.h"

#include <QPainter>

namespace tavrune {

MessageDelegate::MessageDelegate(QString viewer, RowStyle style, QObject* parent)
    : QStyledItemDelegate(parent), viewer_(std::move(viewer)), style_(std::move(style)) {}

std::shared_ptr<const RowLayout> MessageDelegate::layoutFor(const QModelIndex& index, int width) const {
  const bool header = index.data(MessageListModel::ShowHeaderRole).toBool();
  const bool divider = index.data(MessageListModel::UnreadDividerRole).toBool();
  const bool highlighted = index.data(MessageListModel::HighlightedRole).toBool();
  const qint64 id = index.data(MessageListModel::IdRole).toLongLong();
  RowKey key{id, index.data(MessageListModel::RevisionRole).toInt(), width,
             (header ? 1 : 0) | (divider ? 2 : 0) | (highlighted ? 4 : 0), QString()};
  if (id == 0) key.pendingText = index.data(Qt::DisplayRole).toString();
  // A hit costs a few role reads; the record and the lookups are touched only past this point.
  if (const auto it = cache_.constFind(key); it != cache_.constEnd()) return *it;
  const QJsonObject record = index.data(MessageListModel::RecordRole).toJsonObject();
  RowInput input;
  input.record = record;
  input.viewer = viewer_;
  input.showHeader = header;
  input.unreadDivider = divider;
  input.highlighted = highlighted;
  if (pollLookup_) {
    // The poll is looked up only when the text carries a poll marker; without a lookup or a
    // result, input.poll stays unset.
    if (const std::optional<chat::PollMarker> marker = chat::pollMarker(json::text(record.value(QLatin1StringView("text"))))) {
      input.poll = pollLookup_(marker->pollId);
    }
  }
  if (busyLookup_ && id != 0) input.busyComponents = busyLookup_(id);
  const QString colour = json::text(record.value(QLatin1StringView("color")));
  const bool mine = json::text(record.value(QLatin1StringView("username"))) == viewer_;
  // No colour known: light blue for one's own name, orange for others'.
  input.nameColor = colour.isEmpty() ? (mine ? QColor(0x8E, 0xC8, 0xFF) : QColor(0xF5, 0x9E, 0x42))
                                     : QColor::fromRgba(hexColor(colour));
  auto layout = std::make_shared<const RowLayout>(layoutRow(input, width, style_));
  cache_.insert(key, layout);
  return layout;
}

void MessageDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto layout = layoutFor(index, option.rect.width());
  paintRow(*painter, *layout, option.rect.topLeft(), style_);
}

// The height holds only for the width it was laid out at. Before the view knows its width, 600
// stands in for it.
QSize MessageDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int width = option.rect.width() > 0 ? option.rect.width() : 600;
  // Rounded up so that the last fraction of a pixel isn't cut off: 41.2 becomes 42.
  return QSize(width, static_cast<int>(std::ceil(layoutFor(index, width)->height)));
}

}  // namespace tavrune
