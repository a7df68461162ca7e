/*
 * Maps each friend operation to the text that ends its request path; the friends page also uses it
 * in its pending keys.
 */
#include "features/identity/friends/domain/entities/friend.h"

namespace tavrune {

QString friendActionName(FriendAction action) {
  switch (action) {
    case FriendAction::request:
      return QStringLiteral("request");
    case FriendAction::accept:
      return QStringLiteral("accept");
    case FriendAction::remove:
      return QStringLiteral("remove");
    case FriendAction::block:
      return QStringLiteral("block");
    case FriendAction::unblock:
      return QStringLiteral("unblock");
  }
  // Reached only by a value outside the enumerators.
  return {};
}

}  // namespace tavrune
