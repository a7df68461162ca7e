#include "journey_chat_rows.h"

#include "journey_client.h"

#include "features/chat/messages/domain/entities/chat_message.h"

#include <QCoreApplication>

namespace tavrune::journeys {

MessageListView* shownMessageList() { return JourneyClient::find<MessageListView>(QStringLiteral("messageList")); }

bool pictureComingInView(MessageListView* list) {
  MessageListModel* model = list->listModel();
  const QRect area = list->viewport()->rect();
  for (int row = 0; row < model->rowCount(); ++row) {
    const QModelIndex index = model->index(row);
    const QRect rect = list->visualRect(index);
    if (!rect.intersects(area)) continue;
    const std::shared_ptr<const RowLayout> layout = list->messageDelegate()->layoutFor(index, rect.width());
    for (const RowPart& part : layout->parts) {
      // A picture still loading holds a box of a guessed size.
      if (!part.imageRect.isEmpty() && part.image.isNull() && !part.broken) return true;
      if (!part.thumbRect.isEmpty() && part.thumb.isNull()) return true;
    }
  }
  return false;
}

std::optional<ShownRow> shownRow(MessageListView* list, const std::function<bool(const ShownRow&)>& match) {
  if (!list) return std::nullopt;
  MessageListModel* model = list->listModel();
  const int width = list->viewport()->width();
  for (int row = model->rowCount() - 1; row >= 0; --row) {
    const QModelIndex index = model->index(row);
    ShownRow shown;
    shown.row = row;
    shown.record = index.data(MessageListModel::RecordRole).toJsonObject();
    shown.layout = list->messageDelegate()->layoutFor(index, width);
    if (!shown.layout || !match(shown)) continue;
    list->scrollTo(index);
    QCoreApplication::processEvents();
    // As a user waits for the pictures to come before aiming: each one that
    // comes sizes its row anew, which moves the rows around it.
    JourneyClient::settle([&] {
      if (pictureComingInView(list)) return false;
      list->scrollTo(index);
      QCoreApplication::processEvents();
      return !pictureComingInView(list);
    });
    shown.rect = list->visualRect(index);
    shown.layout = list->messageDelegate()->layoutFor(index, shown.rect.width());
    return shown;
  }
  return std::nullopt;
}

std::optional<ShownRow> shownRowWithText(MessageListView* list, const QString& text) {
  return shownRow(list, [&text](const ShownRow& r) {
    return r.record.value(QLatin1String("text")).toString() == text && !chat::isPending(r.record) &&
           chat::hasNumericId(r.record);
  });
}

}  // namespace tavrune::journeys
