#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>
#include <QStringDecoder>

#include <optional>

namespace tavrune {

// The topic of the data messages the room's shared surfaces and activities
// exchange; every other topic is the room's text chat.
inline const QString kActivityDataTopic = QStringLiteral("activity");

// A room data message: strict UTF-8 holding one JSON object; anything else
// (malformed bytes, other JSON, no JSON) is none and is dropped, not repaired.
inline std::optional<QJsonObject> decodeDataMessage(const QByteArray& payload) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(payload);
  if (decoder.hasError()) return std::nullopt;
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  return doc.object();
}

}  // namespace tavrune
