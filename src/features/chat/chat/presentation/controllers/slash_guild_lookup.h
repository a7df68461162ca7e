#pragma once

#include "features/chat/chat/presentation/controllers/slash_controller.h"

#include <QString>

namespace tavrune {

// The guild that holds the channel, from the guild list the app has loaded:
// its channels, and its members and roles fetched when asked for.
SlashController::GuildLookup slashGuildLookup(const QString& channelId);

}  // namespace tavrune
