#pragma once

#include "features/community/guilds/domain/entities/guild.h"

#include <QString>

namespace tavrune {

// A vanity code as the service takes it: 2 to 32 ASCII letters, digits or
// hyphens, exactly as typed.
bool isValidVanityCode(const QString& code);

// The largest soundboard file the guild takes, in bytes.
inline constexpr qint64 kMaxGuildSoundBytes = 524288;

// The page's copy of its guild after a profile write the service accepted,
// so a dialog opened again starts from what was saved.
Guild withDescription(const Guild& guild, const QString& description);
Guild withInviteCode(const Guild& guild, const QString& code);
Guild withPublic(const Guild& guild, bool isPublic);
Guild withRules(const Guild& guild, const QString& rules, bool screeningEnabled);

}  // namespace tavrune
