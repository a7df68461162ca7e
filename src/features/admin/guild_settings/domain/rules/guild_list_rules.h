#pragma once

#include "features/community/guilds/domain/entities/guild.h"
#include "features/community/guilds/domain/entities/guild_channel.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace tavrune {

// An audit action's text: the translation of "act_" + the word, or the bare
// word when the table has none.
QString auditActionText(const QString& action);

// An ISO-8601 moment as the lists show it (local "yyyy-MM-dd HH:mm"); empty
// when the text is not one.
QString adminListStamp(const QString& iso);

// A moment as an event's start goes out: UTC, milliseconds, "Z".
QString eventStartText(const QDateTime& moment);

// The text and announcement channels of the guild `guildId` in the loaded
// guild list, in the guild's order; none while the list is not loaded.
QList<GuildChannel> webhookTextChannels(const QList<Guild>& guilds, const QString& guildId);

}  // namespace tavrune
