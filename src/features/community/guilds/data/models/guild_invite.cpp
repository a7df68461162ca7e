/*
 * Builds an invite from one JSON object, with its two counts checked more strictly than its texts.
 */
#include "features/community/guilds/data/models/guild_invite.h"

#include "core/json/json_read.h"
#include "core/network/read_list.h"

namespace tavrune {

namespace {

// Missing and null both give 0, which for "maxUses" means no limit; a text such as "5" throws
// instead of passing for 0.
int countFromJson(const QJsonObject& j, const QString& key) {
  const QJsonValue v = j.value(key);
  if (v.isNull() || v.isUndefined()) return 0;
  if (!v.isDouble()) throw JsonTypeError("invite member \"" + key.toStdString() + "\" is not a number");
  return static_cast<int>(json::numberInt(v));
}

}  // namespace

GuildInvite GuildInvite::fromJson(const QJsonObject& j) {
  GuildInvite invite;
  invite.code_ = json::text(j.value(u"code"));
  invite.expiresAt_ = json::text(j.value(u"expiresAt"));
  invite.maxUses_ = countFromJson(j, QStringLiteral("maxUses"));
  invite.uses_ = countFromJson(j, QStringLiteral("uses"));
  return invite;
}

}  // namespace tavrune
