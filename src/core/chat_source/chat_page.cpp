/*
 * Turns reply objects into message lists, pages and typing names, checking the shape on the way.
 * Both list readers go through pageListMember(), then check each item, so one bad item fails the
 * whole reply rather than yielding a partial list.
 */
#include "core/chat_source/chat_page.h"

#include "core/json/json_read.h"
#include "core/network/read_list.h"

#include <QJsonArray>

namespace tavrune {

namespace {

QJsonArray pageListMember(const QJsonObject& reply, const QString& key) {
  const QJsonValue member = reply.value(key);
  // Null counts as absent; an empty text "" does not and throws below.
  if (member.isUndefined() || member.isNull()) return {};
  if (!member.isArray()) throw JsonTypeError("member \"" + key.toStdString() + "\" is not a list");
  return member.toArray();
}

}  // namespace

QList<QJsonObject> messageList(const QJsonObject& reply, const QString& key) {
  const QJsonArray items = pageListMember(reply, key);
  QList<QJsonObject> out;
  out.reserve(items.size());
  for (const auto& item : items) {
    if (!item.isObject()) throw JsonTypeError("an item of \"" + key.toStdString() + "\" is not an object");
    out.append(item.toObject());
  }
  return out;
}

ChatPage chatPageFrom(const QJsonObject& reply, bool withLastRead) {
  ChatPage page;
  page.messages = messageList(reply, QStringLiteral("messages"));
  if (withLastRead) {
    const QJsonValue lastRead = reply.value(QStringLiteral("lastReadId"));
    // Unlike a malformed list, a marker that is null or a text does not throw; the page just has
    // none.
    if (lastRead.isDouble()) page.lastReadId = json::numberInt(lastRead);
  }
  return page;
}

QStringList typingNames(const QJsonObject& reply) {
  const QJsonArray items = pageListMember(reply, QStringLiteral("typing"));
  QStringList out;
  out.reserve(items.size());
  for (const auto& item : items) {
    if (!item.isString()) throw JsonTypeError("an item of \"typing\" is not a text");
    out.append(item.toString());
  }
  return out;
}

}  // namespace tavrune
