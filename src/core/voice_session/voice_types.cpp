#include "core/voice_session/voice_types.h"

#include "core/json/json_read.h"

namespace tavrune {

std::optional<WatchActivity> WatchActivity::fromJson(const QJsonObject& o) {
  WatchActivity a;
  a.url = json::text(o.value(QLatin1String("url")));
  a.title = json::text(o.value(QLatin1String("title")));
  a.host = json::text(o.value(QLatin1String("host")));
  a.playing = json::isTrue(o.value(QLatin1String("playing")));
  const QJsonValue position = o.value(QLatin1String("position"));
  if (!position.isUndefined() && !position.isNull()) {
    if (!position.isDouble()) return std::nullopt;
    a.position = position.toDouble();
  }
  return a;
}

WatchActivity WatchActivity::copyWith(std::optional<bool> newPlaying, std::optional<double> newPosition) const {
  WatchActivity a = *this;
  if (newPlaying) a.playing = *newPlaying;
  if (newPosition) a.position = *newPosition;
  return a;
}

}  // namespace tavrune
