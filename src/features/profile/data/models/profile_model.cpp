/*
 * Maps a profile reply onto the Profile entity field by field, with the linked accounts read one
 * at a time.
 */
#include "features/profile/data/models/profile_model.h"

#include "core/json/json_read.h"

namespace tavrune {

Connection ProfileModel::connectionFromJson(const QJsonObject& json) {
  return Connection{json::text(json.value(QStringLiteral("type"))), json::text(json.value(QStringLiteral("name")))};
}

Profile ProfileModel::fromJson(const QJsonObject& json) {
  Profile p;
  p.avatarUrl = json::text(json.value(QStringLiteral("avatarUrl")));
  p.avatarColor = json::text(json.value(QStringLiteral("avatarColor")));
  p.bannerUrl = json::text(json.value(QStringLiteral("bannerUrl")));
  p.statusText = json::text(json.value(QStringLiteral("statusText")));
  p.bio = json::text(json.value(QStringLiteral("bio")));
  p.pronouns = json::text(json.value(QStringLiteral("pronouns")));
  // With "connections" holding one object and the number 5, the list gets one entry, in reply
  // order.
  for (const QJsonObject& c : json::objects(json.value(QStringLiteral("connections")))) {
    p.connections.append(connectionFromJson(c));
  }
  // Holds the keys not copied above too.
  p.json = json;
  return p;
}

}  // namespace tavrune
