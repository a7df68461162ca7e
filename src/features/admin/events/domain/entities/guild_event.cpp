#include "features/admin/events/domain/entities/guild_event.h"

#include "core/json/json_read.h"
#include "features/community/channels/domain/entities/wire_number.h"

namespace tavrune {

GuildEvent GuildEvent::fromJson(const QJsonObject& json) {
  return GuildEvent{wireNumber(json, QStringLiteral("id")),
                    json::text(json.value(QStringLiteral("title"))),
                    json::text(json.value(QStringLiteral("description"))),
                    json::text(json.value(QStringLiteral("startsAt"))),
                    wireNumber(json, QStringLiteral("going")),
                    json::isTrue(json.value(QStringLiteral("mine")))};
}

}  // namespace tavrune
