#include "features/voice/annotation/domain/activity_message.h"

#include "core/voice_session/data_message.h"
#include "features/voice/annotation/domain/stroke_text_reader.h"

#include <QJsonArray>

namespace tavrune {

std::optional<ActivityMessage> ActivityMessage::read(const QByteArray& payload, const QString& sender) {
  if (!QByteArrayView(payload).isValidUtf8()) return std::nullopt;
  std::optional<ActivityMessage> message = readStrokeText(payload);
  if (!message) {
    std::optional<QJsonObject> members = decodeDataMessage(payload);
    if (!members) return std::nullopt;
    message.emplace(std::move(*members));
  }
  message->fields.insert(QStringLiteral("_from"), sender);
  return message;
}

std::optional<AnnotationStroke> ActivityMessage::stroke() const {
  if (textStroke) return *textStroke;
  const QJsonValue s = fields.value(QLatin1String("s"));
  if (!s.isObject()) return std::nullopt;
  return AnnotationStroke::fromJson(s.toObject(), std::nullopt, 0);
}

std::optional<QList<std::optional<AnnotationStroke>>> ActivityMessage::strokes() const {
  if (textStrokes) return *textStrokes;
  const QJsonValue list = fields.value(QLatin1String("strokes"));
  if (!list.isArray()) return std::nullopt;
  QList<std::optional<AnnotationStroke>> out;
  const QJsonArray entries = list.toArray();
  out.reserve(entries.size());
  for (const QJsonValue& entry : entries) {
    out.append(entry.isObject() ? AnnotationStroke::fromJson(entry.toObject(), std::nullopt, 0) : std::nullopt);
  }
  return out;
}

}  // namespace tavrune
