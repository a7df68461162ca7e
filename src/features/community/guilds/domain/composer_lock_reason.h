#pragma once

#include <QString>

#include <optional>

namespace tavrune {

class Guild;
class GuildChannel;

// Why the user may not write in `channel`, as a translated text; none when
// the composer is open. Direct conversations (no guild) are never locked.
// Unaccepted rules come before the announcement rule.
std::optional<QString> composerLockReason(const GuildChannel& channel, const Guild* guild);

}  // namespace tavrune
