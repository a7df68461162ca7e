#include "features/admin/moderation/domain/entities/moderation_entry.h"

#include "core/json/json_read.h"
#include "features/community/channels/domain/entities/wire_number.h"

namespace tavrune {

namespace {
QString entryText(const QJsonObject& json, const char* key) { return json::text(json.value(QLatin1String(key))); }
}  // namespace

AutomodRule AutomodRule::fromJson(const QJsonObject& json) {
  return AutomodRule{wireNumber(json, QStringLiteral("id")), entryText(json, "keyword")};
}

AuditEntry AuditEntry::fromJson(const QJsonObject& json) {
  return AuditEntry{entryText(json, "actor"), entryText(json, "action"), entryText(json, "target"), entryText(json, "at")};
}

}  // namespace tavrune
