#pragma once

#include "features/community/guilds/data/models/guild_invite.h"
#include "features/admin/roles/domain/entities/role.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrune {

// The choices of the new-invite dialog, in their order; 0 is the default of
// each (no limit, never expires).
QList<int> inviteMaxUseChoices();
QList<int> inviteLifetimeChoices();
// "unlimited" for 0, else the number.
QString inviteMaxUsesLabel(int maxUses);
// "never_exp" for 0; minutes under an hour, whole hours under a day, else
// whole days, each as the number, a space and the unit's text.
QString inviteLifetimeLabel(int minutes);
// The small line under an invite's code: its uses, over the limit when it
// has one, and "timed_word" after a bullet when it expires.
QString inviteUsageLine(const GuildInvite& invite);
// What the copy button puts on the clipboard.
QString inviteLink(const QString& code);

// The roles as a move of one row by `step` leaves them, or none when the row
// would leave the list.
std::optional<QList<Role>> movedRoles(const QList<Role>& roles, int index, int step);
// Their ids in list order, as a reorder sends them.
QList<qint64> roleIds(const QList<Role>& roles);

}  // namespace tavrune
