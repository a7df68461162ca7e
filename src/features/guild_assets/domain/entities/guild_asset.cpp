#include "features/guild_assets/domain/entities/guild_asset.h"

#include "core/json/json_read.h"
#include "features/channels/domain/entities/wire_number.h"

namespace tavrune {

namespace {
QString textOf(const QJsonObject& json, const char* key) { return json::text(json.value(QLatin1String(key))); }
}  // namespace

Emoji Emoji::fromJson(const QJsonObject& json) {
  return Emoji{wireNumber(json, QStringLiteral("id")), textOf(json, "name"), textOf(json, "url")};
}

Sticker Sticker::fromJson(const QJsonObject& json) {
  return Sticker{textOf(json, "id"), textOf(json, "name"), textOf(json, "url")};
}

Sound Sound::fromJson(const QJsonObject& json) {
  return Sound{textOf(json, "id"), textOf(json, "name"), textOf(json, "url"), textOf(json, "emoji")};
}

}  // namespace tavrune
