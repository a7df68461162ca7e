#include "features/admin/roles/domain/entities/role.h"

#include "core/json/json_read.h"
#include "features/community/channels/domain/entities/wire_number.h"

namespace tavrune {

Role Role::fromJson(const QJsonObject& json) {
  return Role{wireNumber(json, QStringLiteral("id")), json::text(json.value(QStringLiteral("name"))),
              json::text(json.value(QStringLiteral("color"))), wireNumber(json, QStringLiteral("permissions")),
              json::isTrue(json.value(QStringLiteral("hoist")))};
}

QString roleEditorColor(const Role& role) { return role.color.isEmpty() ? kRoleColors.first() : role.color; }

}  // namespace tavrune
