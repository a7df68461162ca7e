#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tavrune {

// Members have no entity class: each is the service's JSON object, read key
// by key through these, so every page reads a member the same way.

QString memberUsername(const QJsonObject& member);
// Empty: no nickname.
QString memberNickname(const QJsonObject& member);
// Empty: no avatar (any value that is not a text counts as none).
QString memberAvatar(const QJsonObject& member);
// Empty: no banner.
QString memberBanner(const QJsonObject& member);
// The name colour as a hexadecimal text: "color", else "roleColor"; empty for none.
QString memberColor(const QJsonObject& member);
// "owner", "admin" or "member" (the default).
QString memberRole(const QJsonObject& member);
// The custom role's name; empty shows nothing.
QString memberRoleName(const QJsonObject& member);
// "online", "idle" or "dnd"; the empty text for offline.
QString memberStatus(const QJsonObject& member);
// Only the boolean true marks a bot.
bool memberIsBot(const QJsonObject& member);

// One page of GET "/guilds/members".
struct MembersPage {
  QList<QJsonObject> members;         // items that are not objects are skipped
  std::optional<QString> nextCursor;  // none: this was the last page
};
MembersPage readMembersPage(const QJsonObject& reply);

}  // namespace tavrune
