/*
 * Converts reply objects into overwrite and follow records, and edits the allow and deny bits of
 * one overwrite. An edit starts from the list that was read: startingFrom picks the target's bits,
 * choice tells how a bit stands and choose changes it.
 */
#include "features/community/channels/domain/entities/channel_reads.h"

#include "core/json/json_read.h"
#include "features/community/channels/domain/entities/wire_number.h"

namespace tavrune {

PermissionOverwrite PermissionOverwrite::fromJson(const QJsonObject& json) {
  return PermissionOverwrite{json::text(json.value(QStringLiteral("targetType"))),
                             json::text(json.value(QStringLiteral("targetId"))),
                             wireNumber(json, QStringLiteral("allow")), wireNumber(json, QStringLiteral("deny"))};
}

ChannelFollow ChannelFollow::fromJson(const QJsonObject& json) {
  return ChannelFollow{json::text(json.value(QStringLiteral("name"))), json::text(json.value(QStringLiteral("server"))),
                       json::text(json.value(QStringLiteral("channel")))};
}

OverwriteBits OverwriteBits::startingFrom(const QList<PermissionOverwrite>& overwrites, const QString& targetType,
                                          const QString& targetId) {
  for (const auto& o : overwrites) {
    if (o.targetType == targetType && o.targetId == targetId) return OverwriteBits{o.allow, o.deny};
  }
  return {};
}

OverwriteChoice OverwriteBits::choice(qint64 bit) const {
  // allow is tested first, so a bit that arrived in both sets reads as allow.
  if (allow & bit) return OverwriteChoice::allow;
  if (deny & bit) return OverwriteChoice::deny;
  return OverwriteChoice::inherit;
}

void OverwriteBits::choose(qint64 bit, OverwriteChoice c) {
  // Clearing both sets first means inherit needs no branch of its own. With allow 512 and deny 0,
  // choosing deny for 512 leaves allow 0 and deny 512.
  allow &= ~bit;
  deny &= ~bit;
  if (c == OverwriteChoice::allow) allow |= bit;
  if (c == OverwriteChoice::deny) deny |= bit;
}

}  // namespace tavrune
