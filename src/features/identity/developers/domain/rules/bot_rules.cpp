/*
 * Holds the text rules for naming a bot and for the links that add one. Building and recognising a
 * link share one function, so both sides agree on the form.
 */
#include "features/identity/developers/domain/rules/bot_rules.h"

#include "core/app_kernel/l10n.h"

#include <QRegularExpression>

namespace tavrune {

QString typedBotName(const QString& typed) {
  QString name = typed.trimmed();
  // Trimming comes first, so " @helper " also loses its "@" and gives "helper".
  if (name.startsWith(QLatin1Char('@'))) name.remove(0, 1);
  return name;
}

QString botInstallLink(const QString& apiBase, const QString& bot) {
  // Trailing slashes are dropped so the joined link has exactly one before "add-bot".
  QString base = apiBase;
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base + QStringLiteral("/add-bot/") + bot;
}

std::optional<QString> botOfInstallLink(const QString& url, const QString& apiBase) {
  // An empty bot name yields just the part before the name, ending in "/add-bot/".
  const QString prefix = botInstallLink(apiBase, QString());
  // With an empty base the prefix would be the bare "/add-bot/" and match relative paths, so that
  // case is refused.
  if (apiBase.isEmpty() || !url.startsWith(prefix)) return std::nullopt;
  const QString bot = url.mid(prefix.size());
  // The anchors make the whole remainder count: "helper/x" or "helper?x" gives no bot, and \z,
  // unlike $, also refuses a trailing newline.
  static const QRegularExpression plainName(QStringLiteral("\\A[A-Za-z0-9_.-]{1,64}\\z"));
  if (!plainName.match(bot).hasMatch()) return std::nullopt;
  return bot;
}

QString botCountsLine(int servers, int commands) {
  return QString::number(servers) + QLatin1Char(' ') + L10n::t(QStringLiteral("servers_count")) +
         QStringLiteral(" · ") + QString::number(commands) + QLatin1Char(' ') + L10n::t(QStringLiteral("commands_count"));
}

}  // namespace tavrune
