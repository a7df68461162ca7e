#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrune {

// The first page of a conversation as a chat source loads it.
struct ChatPage {
  QList<QJsonObject> messages;  // in reply order
  std::optional<qint64> lastReadId;  // only channels send it
};

// Reading chat replies into records. A list member that is present but not a
// list, or an item of the wrong kind, throws JsonTypeError: the reply is not
// what the conversation can show.

// "messages" (absent: empty) and, when `withLastRead`, "lastReadId" (a number
// made an integer; absent or not a number: none).
ChatPage chatPageFrom(const QJsonObject& reply, bool withLastRead);

// The message objects under `key` ("messages", "pins"); absent gives empty.
QList<QJsonObject> messageList(const QJsonObject& reply, const QString& key);

// The user names under "typing"; absent gives empty.
QStringList typingNames(const QJsonObject& reply);

}  // namespace tavrune
