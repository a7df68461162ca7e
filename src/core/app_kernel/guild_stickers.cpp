/*
 * Stores the list before raising the revision, so whoever reacts to the raise already reads the
 * new stickers.
 */
#include "core/app_kernel/guild_stickers.h"

#include "core/app_kernel/app_settings.h"

namespace tavrune {

void setGuildStickers(QList<QJsonObject> stickers) {
  AppSettings::guildStickers = std::move(stickers);
  guildStickersRevision().raise();
}

RevisionCounter& guildStickersRevision() {
  static RevisionCounter counter;
  return counter;
}

}  // namespace tavrune
