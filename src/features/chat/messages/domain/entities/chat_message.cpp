#include "features/chat/messages/domain/entities/chat_message.h"

#include "core/json/json_read.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace tavrune::chat {

std::optional<qint64> jsonNumberId(const QJsonValue& value) {
  return json::wholeNumber(value);
}

qint64 messageId(const QJsonObject& message) {
  const auto it = message.constFind(QLatin1StringView("id"));
  if (it == message.constEnd()) return 0;
  return jsonNumberId(*it).value_or(0);
}

bool hasNumericId(const QJsonObject& message) {
  const auto it = message.constFind(QLatin1StringView("id"));
  return it != message.constEnd() && it->isDouble();
}

std::optional<qint64> eventMessageId(const QJsonObject& payload) {
  QJsonValue raw = payload.value(QLatin1StringView("id"));
  if (raw.isUndefined()) raw = payload.value(QLatin1StringView("messageId"));
  std::optional<qint64> id;
  if (raw.isDouble()) {
    id = jsonNumberId(raw);
  } else if (raw.isString()) {
    bool ok = false;
    const qint64 parsed = raw.toString().trimmed().toLongLong(&ok);
    if (ok) id = parsed;
  }
  if (!id || *id == 0) return std::nullopt;
  return id;
}

bool flagOf(const QJsonObject& message, QLatin1StringView key) {
  const auto it = message.constFind(key);
  return it != message.constEnd() && it->isBool() && it->toBool();
}

QString textOf(const QJsonObject& message, QLatin1StringView key) { return json::text(message.value(key)); }

QJsonObject pendingEntry(const QString& username, const QString& text, const std::optional<QJsonObject>& replyTo) {
  QJsonObject entry{{QStringLiteral("id"), 0},
                    {QStringLiteral("username"), username},
                    {QStringLiteral("text"), text},
                    {QStringLiteral("pending"), true},
                    {QStringLiteral("reactions"), QJsonArray{}}};
  if (replyTo && hasNumericId(*replyTo)) {
    entry.insert(QStringLiteral("replyUser"), replyTo->value(QLatin1StringView("username")));
    entry.insert(QStringLiteral("replyText"), replyTo->value(QLatin1StringView("text")));
  }
  return entry;
}

}  // namespace tavrune::chat
