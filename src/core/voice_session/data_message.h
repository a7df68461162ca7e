#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>

#include <optional>

namespace tavrune {

// The topic of the data messages the room's shared surfaces and activities
// exchange; every other topic is the room's text chat.
inline const QString kActivityDataTopic = QStringLiteral("activity");

// A room data message: strict UTF-8 holding one JSON object; anything else
// (malformed bytes, other JSON, no JSON) is none and is dropped, not repaired.
inline std::optional<QJsonObject> decodeDataMessage(const QByteArray& payload) {
  if (!QByteArrayView(payload).isValidUtf8()) return std::nullopt;
  // As a text decoder would, a byte order mark in front is no part of it.
  const qsizetype bom = payload.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  QJsonParseError error{};
  const QJsonDocument doc =
      QJsonDocument::fromJson(QByteArray::fromRawData(payload.constData() + bom, payload.size() - bom), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  return doc.object();
}

}  // namespace tavrune
