#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tavrune {

// The friend row's "invite" to a game, which the matchmaking feature adds at
// start-up: `offered` says whether there is a game to invite to (the row
// shows the entry only then), `invite` runs the invite from `context`.
struct FriendGameInvite {
  std::function<bool()> offered;
  std::function<void(QWidget* context, const QString& friendName)> invite;
};

void setFriendGameInvite(FriendGameInvite action);
const FriendGameInvite& friendGameInvite();

}  // namespace tavrune
