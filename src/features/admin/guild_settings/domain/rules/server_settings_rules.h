#pragma once

#include "features/community/guilds/domain/entities/guild.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrune {

// Which categories of a guild's settings screen the viewer sees, as their
// text keys in order. The service decides every permission; this only hides
// what a role cannot use. Categories whose pages the client does not have yet
// are left out rather than drawn dead.
QStringList serverSettingsCategories(const Guild& guild);

// One entry of a member row's menu: its text key (with a leading glyph where
// the row shows one) and the operation it starts.
struct MemberMenuEntry {
  QString text;
  QString value;  // "role", "timeout", "kick", "ban" or "transfer"
};
// Empty for the owner's row and for viewers who do not manage the guild.
QList<MemberMenuEntry> memberMenuEntries(const Guild& viewerGuild, const QString& rowRole);

// The rows the search shows: all for an empty text, else those whose
// lower-cased "username nickname" contains it.
QList<QJsonObject> filterMembers(const QList<QJsonObject>& members, const QString& search);

// The choices of the timeout dialog, in minutes (0 clears a timeout).
QList<int> timeoutChoices();
QString timeoutChoiceLabel(int minutes);

// The hours field of the safety dialog: a whole, non-negative number of
// hours, or none for anything else.
std::optional<int> parseAccountAgeHours(const QString& text);

// The page's copy of its guild after a write the service accepted, so a
// dialog opened again starts from what was saved.
Guild withName(const Guild& guild, const QString& name);
Guild withSafety(const Guild& guild, int verificationLevel, int minAccountAgeHours);

}  // namespace tavrune
