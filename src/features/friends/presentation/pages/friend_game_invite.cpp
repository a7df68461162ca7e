#include "features/friends/presentation/pages/friend_game_invite.h"

namespace tavrune {

namespace {

FriendGameInvite& friendGameInviteSlot() {
  static FriendGameInvite action;
  return action;
}

}  // namespace

void setFriendGameInvite(FriendGameInvite action) { friendGameInviteSlot() = std::move(action); }

const FriendGameInvite& friendGameInvite() { return friendGameInviteSlot(); }

}  // namespace tavrune
