/*
 * Checks screening first, then channel kind and role; the first match returns its text.
 */
#include "features/community/guilds/domain/composer_lock_reason.h"

#include "core/app_kernel/l10n.h"
#include "features/community/guilds/domain/entities/guild.h"

namespace tavrune {

std::optional<QString> composerLockReason(const GuildChannel& channel, const Guild* guild) {
  if (!guild) return std::nullopt;
  // The role is not looked at here, so even an owner with screening pending gets this text.
  if (guild->screeningPending()) return t(QStringLiteral("rules_must_accept"));
  if (channel.kind() == QLatin1String("announcement") && !guild->canManage()) {
    return t(QStringLiteral("announcement_readonly_composer"));
  }
  return std::nullopt;
}

}  // namespace tavrune
