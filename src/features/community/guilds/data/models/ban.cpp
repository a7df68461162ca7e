/*
 * Builds a ban from one JSON object; the private constructor leaves fromJson to make new ones.
 */
#include "features/community/guilds/data/models/ban.h"

#include "core/json/json_read.h"

namespace tavrune {

Ban Ban::fromJson(const QJsonObject& j) {
  Ban ban;
  ban.username_ = json::text(j.value(u"username"));
  ban.by_ = json::text(j.value(u"by"));
  ban.reason_ = json::text(j.value(u"reason"));
  return ban;
}

}  // namespace tavrune
