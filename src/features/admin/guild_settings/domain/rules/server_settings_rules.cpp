#include "features/admin/guild_settings/domain/rules/server_settings_rules.h"

#include "core/app_kernel/l10n.h"
#include "features/community/members/domain/entities/member_map.h"

namespace tavrune {

QStringList serverSettingsCategories(const Guild& guild) {
  QStringList keys;
  if (guild.isOwner()) keys << QStringLiteral("srv_overview");
  if (guild.canManage()) keys << QStringLiteral("rules_screening");
  keys << QStringLiteral("invite_links") << QStringLiteral("roles") << QStringLiteral("AutoMod");
  keys << QStringLiteral("events") << QStringLiteral("webhooks2") << QStringLiteral("audit_log2") << QStringLiteral("ban")
       << QStringLiteral("bots_h");
  keys << QStringLiteral("nickname") << QStringLiteral("channels") << QStringLiteral("members");
  return keys;
}

QList<MemberMenuEntry> memberMenuEntries(const Guild& viewerGuild, const QString& rowRole) {
  QList<MemberMenuEntry> out;
  if (rowRole == QLatin1String("owner") || !viewerGuild.canManage()) return out;
  const bool owner = viewerGuild.isOwner();
  if (owner) {
    out.append({rowRole == QLatin1String("admin") ? QStringLiteral("make_member") : QStringLiteral("make_admin"),
                QStringLiteral("role")});
  }
  out.append({QStringLiteral("timeout"), QStringLiteral("timeout")});
  out.append({QStringLiteral("kick"), QStringLiteral("kick")});
  out.append({QStringLiteral("ban"), QStringLiteral("ban")});
  if (owner) out.append({QStringLiteral("make_owner"), QStringLiteral("transfer")});
  return out;
}

QList<QJsonObject> filterMembers(const QList<QJsonObject>& members, const QString& search) {
  if (search.isEmpty()) return members;
  QList<QJsonObject> out;
  for (const QJsonObject& m : members) {
    const QString text = (memberUsername(m) + QLatin1Char(' ') + memberNickname(m)).toLower();
    if (text.contains(search)) out.append(m);
  }
  return out;
}

QList<int> timeoutChoices() { return {5, 10, 60, 600, 1440, 0}; }

QString timeoutChoiceLabel(int minutes) {
  if (minutes == 0) return L10n::t(QStringLiteral("remove"));
  if (minutes < 60) return QString::number(minutes) + QLatin1Char(' ') + L10n::t(QStringLiteral("min_short"));
  if (minutes < 1440) return QString::number(minutes / 60) + QLatin1Char(' ') + L10n::t(QStringLiteral("hours_word"));
  return QString::number(minutes / 1440) + QLatin1Char(' ') + L10n::t(QStringLiteral("days_word"));
}

std::optional<int> parseAccountAgeHours(const QString& text) {
  bool ok = false;
  const int hours = text.trimmed().toInt(&ok, 10);
  if (!ok || hours < 0) return std::nullopt;
  return hours;
}

Guild withName(const Guild& guild, const QString& name) {
  Guild::Fields f = guild.fields();
  f.name = name;
  return Guild(std::move(f));
}

Guild withSafety(const Guild& guild, int verificationLevel, int minAccountAgeHours) {
  Guild::Fields f = guild.fields();
  f.verificationLevel = verificationLevel;
  f.minAccountAgeHours = minAccountAgeHours;
  return Guild(std::move(f));
}

}  // namespace tavrune
