/*
 * Gives a message's strokes from whichever form it holds: those already read from the text come
 * first, else the JSON members are parsed on each call.
 */
#include "features/voice/annotation/domain/activity_message.h"

#include <QJsonArray>

namespace tavrune {

std::optional<AnnotationStroke> ActivityMessage::stroke() const {
  if (textStroke) return *textStroke;
  const QJsonValue s = fields.value(QLatin1String("s"));
  if (!s.isObject()) return std::nullopt;
  // The creation time comes out as 0, not the time of arrival.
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
    // A bad entry keeps its slot, so positions still match the sent array.
    out.append(entry.isObject() ? AnnotationStroke::fromJson(entry.toObject(), std::nullopt, 0) : std::nullopt);
  }
  return out;
}

}  // namespace tavrune
