#include "features/chat/domain/entities/channel_assistant.h"

#include "core/json/json_read.h"

namespace tavrune {

ChannelAssistant ChannelAssistant::fromJson(const QJsonObject& json) {
  ChannelAssistant a;
  a.active = json::isTrue(json.value(QLatin1StringView("active")));
  a.mode = json::text(json.value(QLatin1StringView("mode")));
  a.scope = json::text(json.value(QLatin1StringView("scope")));
  a.speech = json::isTrue(json.value(QLatin1StringView("speech")));
  a.addedBy = json::text(json.value(QLatin1StringView("addedBy")));
  return a;
}

}  // namespace tavrune
