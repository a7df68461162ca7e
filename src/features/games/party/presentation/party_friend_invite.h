#pragma once

#include "features/identity/friends/presentation/pages/friends_page.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace tavrune {

class ProviderContainer;

// The friend row's "invite to party": invites, reloads the party and says
// so over `page` ("pty_invite_failed" on any failure).
QCoro::Task<> inviteFriendToParty(QPointer<QWidget> page, ProviderContainer& container, QString username);

// That invitation as the friends page's row menu entry ("party", "pty_menu").
FriendMenuEntry partyFriendMenuEntry();

}  // namespace tavrune
