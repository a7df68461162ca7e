/*
 * Turns pack records and save failures into the icon names and localized lines that the pack
 * screens show.
 */
#include "features/games/contentpacks/presentation/pack_texts.h"

#include "core/app_kernel/l10n.h"
#include "features/games/contentpacks/data/content_packs_repository.h"

namespace tavrune {

QString packKindIcon(const PackMeta& pack) { return pack.isTrivia() ? QStringLiteral("quiz") : QStringLiteral("brush"); }

QString packCountLine(const PackMeta& pack) {
  QString line = QString::number(pack.itemCount) + QLatin1Char(' ') +
                 L10n::t(pack.isTrivia() ? QStringLiteral("cp_questions") : QStringLiteral("cp_words"));
  // An empty guild id means the pack is not shared with a guild, so a twelve-question pack then
  // shows just the count and unit.
  if (!pack.guildId.isEmpty()) line += QStringLiteral("  ·  ") + L10n::t(QStringLiteral("cp_guild_pack"));
  return line;
}

QString packFailureText(const ContentPackFailure& failure) {
  const QString error = failure.errorText();
  return error.isEmpty() ? L10n::t(QStringLiteral("cp_save_failed")) : error;
}

}  // namespace tavrune
