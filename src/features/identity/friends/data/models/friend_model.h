#pragma once

#include "features/identity/friends/domain/entities/friend.h"

#include <QJsonObject>
#include <QJsonValue>

namespace tavrune {

// GET "/friends" read leniently: a list member that is missing or not a
// list is empty, friends that are not objects are dropped, every name of the
// three name lists takes its text form (42 becomes "42").
struct FriendModel {
  Friend value;

  static FriendModel fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
  Friend toEntity() const { return value; }
};

struct FriendsOverviewModel {
  FriendsOverview value;

  // A body that is not an object reads as {}.
  static FriendsOverviewModel fromJson(const QJsonValue& body);
  QJsonObject toJson() const;
  FriendsOverview toEntity() const { return value; }
};

}  // namespace tavrune
