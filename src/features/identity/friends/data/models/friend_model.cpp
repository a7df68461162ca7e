/*
 * Turns the JSON of the friends answer into entities and back. Reading goes from the overview down
 * to each friend and fills what it cannot use with empty values, so a malformed answer yields a
 * thinner overview rather than an error. Writing uses the same keys, so its output can be read
 * again.
 */
#include "features/identity/friends/data/models/friend_model.h"

#include "core/json/json_read.h"

#include <QJsonArray>

namespace tavrune {

namespace {

// A friend field: only a text counts, anything else is "".
QString friendTextField(const QJsonObject& json, const char* key) {
  const QJsonValue v = json.value(QLatin1String(key));
  // Unlike the name lists, a number is not converted here: a `status` of 42 reads as "".
  return v.isString() ? v.toString() : QString();
}

}  // namespace

FriendModel FriendModel::fromJson(const QJsonObject& json) {
  return FriendModel{Friend{friendTextField(json, "username"), friendTextField(json, "status"),
                            friendTextField(json, "avatar"), friendTextField(json, "avatarColor")}};
}

QJsonObject FriendModel::toJson() const {
  return QJsonObject{{QStringLiteral("username"), value.username},
                     {QStringLiteral("status"), value.status},
                     {QStringLiteral("avatar"), value.avatar},
                     {QStringLiteral("avatarColor"), value.avatarColor}};
}

FriendsOverviewModel FriendsOverviewModel::fromJson(const QJsonValue& body) {
  const QJsonObject json = json::object(body);
  FriendsOverviewModel model;
  for (const QJsonObject& f : json::objects(json.value(QStringLiteral("friends")))) {
    // A friend object without a username is still kept, with an empty name.
    model.value.friends.append(FriendModel::fromJson(f).toEntity());
  }
  model.value.incoming = json::texts(json.value(QStringLiteral("incoming")));
  model.value.outgoing = json::texts(json.value(QStringLiteral("outgoing")));
  model.value.blocked = json::texts(json.value(QStringLiteral("blocked")));
  return model;
}

QJsonObject FriendsOverviewModel::toJson() const {
  QJsonArray friends;
  // Wrapping the bare entity in a model reuses the writer for one friend.
  for (const Friend& f : value.friends) friends.append(FriendModel{f}.toJson());
  return QJsonObject{{QStringLiteral("friends"), friends},
                     {QStringLiteral("incoming"), QJsonArray::fromStringList(value.incoming)},
                     {QStringLiteral("outgoing"), QJsonArray::fromStringList(value.outgoing)},
                     {QStringLiteral("blocked"), QJsonArray::fromStringList(value.blocked)}};
}

}  // namespace tavrune
