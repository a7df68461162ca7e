#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrune {

// One friend as the service last reported it; `status` may be empty.
struct Friend {
  QString username;
  QString status;
  QString avatar;
  QString avatarColor;

  bool operator==(const Friend&) const = default;
};

// The signed-in user's friends and the requests still open in both
// directions, in the service's order.
struct FriendsOverview {
  QList<Friend> friends;
  QStringList incoming;
  QStringList outgoing;
  QStringList blocked;

  bool operator==(const FriendsOverview&) const = default;
};

// The five friend operations. `remove` also declines an incoming request and
// withdraws an outgoing one.
enum class FriendAction { request, accept, remove, block, unblock };

// The last segment of the operation's path.
QString friendActionName(FriendAction action);

struct FriendActionParams {
  FriendAction action = FriendAction::request;
  QString username;

  bool operator==(const FriendActionParams&) const = default;
};

}  // namespace tavrune
