#include "features/chat/presentation/views/message_delegate.h"

#include "core/app_kernel/app_settings.h"
#include "core/format_helpers/text_helpers.h"
#include "core/json/json_read.h"
#include "features/chat/presentation/views/message_list_model.h"

#include <QJsonDocument>
#include <QPainter>

namespace tavrune {

MessageDelegate::MessageDelegate(QString viewer, RowStyle style, QObject* parent)
    : QStyledItemDelegate(parent), viewer_(std::move(viewer)), style_(std::move(style)) {}

std::shared_ptr<const RowLayout> MessageDelegate::layoutFor(const QModelIndex& index, int width) const {
  const QJsonObject record = index.data(MessageListModel::RecordRole).toJsonObject();
  const bool header = index.data(MessageListModel::ShowHeaderRole).toBool();
  const bool divider = index.data(MessageListModel::UnreadDividerRole).toBool();
  const bool highlighted = index.data(MessageListModel::HighlightedRole).toBool();
  // Pending rows have id 0 and patches change the text, so the key holds what the row shows.
  const QString key = QStringLiteral("%1/%2/%3%4%5/%6")
                          .arg(index.data(MessageListModel::IdRole).toLongLong())
                          .arg(width)
                          .arg(header)
                          .arg(divider)
                          .arg(highlighted)
                          .arg(qHash(QJsonDocument(record).toJson(QJsonDocument::Compact)));
  if (const auto it = cache_.constFind(key); it != cache_.constEnd()) return *it;
  RowInput input;
  input.record = record;
  input.viewer = viewer_;
  input.showHeader = header;
  input.unreadDivider = divider;
  input.highlighted = highlighted;
  input.nameColor = QColor::fromRgba(hexColor(json::text(record.value(QLatin1StringView("color")))));
  auto layout = std::make_shared<const RowLayout>(layoutRow(input, width, style_));
  cache_.insert(key, layout);
  return layout;
}

void MessageDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto layout = layoutFor(index, option.rect.width());
  paintRow(*painter, *layout, option.rect.topLeft(), style_);
}

QSize MessageDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int width = option.rect.width() > 0 ? option.rect.width() : 600;
  return QSize(width, static_cast<int>(std::ceil(layoutFor(index, width)->height)));
}

}  // namespace tavrune
