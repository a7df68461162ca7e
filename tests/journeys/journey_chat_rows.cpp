#include "journey_chat_rows.h"

#include "journey_client.h"

#include <QCoreApplication>

namespace tavrune::journeys {

MessageListView* shownMessageList() { return JourneyClient::find<MessageListView>(QStringLiteral("messageList")); }

std::optional<ShownRow> shownRow(MessageListView* list, const std::function<bool(const QJsonObject&)>& match) {
  if (!list) return std::nullopt;
  MessageListModel* model = list->listModel();
  for (int row = model->rowCount() - 1; row >= 0; --row) {
    const QModelIndex index = model->index(row);
    const QJsonObject record = index.data(MessageListModel::RecordRole).toJsonObject();
    if (!match(record)) continue;
    list->scrollTo(index);
    QCoreApplication::processEvents();
    ShownRow shown;
    shown.row = row;
    shown.rect = list->visualRect(index);
    shown.layout = list->messageDelegate()->layoutFor(index, shown.rect.width());
    shown.record = record;
    return shown;
  }
  return std::nullopt;
}

std::optional<ShownRow> shownRowWithText(MessageListView* list, const QString& text) {
  return shownRow(list, [&text](const QJsonObject& r) { return r.value(QLatin1String("text")).toString() == text; });
}

}  // namespace tavrune::journeys
