/*
 * Reads one saved message from its JSON object through the shared json helpers, without checking
 * that the ids are usable.
 */
#include "features/saved/domain/entities/saved_message.h"

#include "core/json/json_read.h"

namespace tavrune {

SavedMessage SavedMessage::fromJson(const QJsonObject& json) {
  SavedMessage m;
  m.messageId = json::numberInt(json.value(QStringLiteral("messageId")));
  m.channelId = json::text(json.value(QStringLiteral("channelId")));
  m.username = json::text(json.value(QStringLiteral("username")));
  m.text = json::text(json.value(QStringLiteral("text")));
  // When false, the saved messages page shows a placeholder title and offers no jump.
  m.available = json::isTrue(json.value(QStringLiteral("available")));
  return m;
}

}  // namespace tavrune
