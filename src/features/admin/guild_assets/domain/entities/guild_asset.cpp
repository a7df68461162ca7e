#include "features/admin/guild_assets/domain/entities/guild_asset.h"

#include "core/json/json_read.h"
#include "features/community/channels/domain/entities/wire_number.h"

namespace tavrune {

namespace {
QString assetText(const QJsonObject& json, const char* key) { return json::text(json.value(QLatin1String(key))); }
}  // namespace

Emoji Emoji::fromJson(const QJsonObject& json) {
  return Emoji{wireNumber(json, QStringLiteral("id")), assetText(json, "name"), assetText(json, "url")};
}

Sticker Sticker::fromJson(const QJsonObject& json) {
  return Sticker{assetText(json, "id"), assetText(json, "name"), assetText(json, "url")};
}

Sound Sound::fromJson(const QJsonObject& json) {
  return Sound{assetText(json, "id"), assetText(json, "name"), assetText(json, "url"), assetText(json, "emoji")};
}

}  // namespace tavrune
