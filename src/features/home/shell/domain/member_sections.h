#pragma once

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

namespace tavrune {

class IdentityStore;

// The member's presence as the pane shows it: a status cached for the user
// wins over the member map ("status" while "online", else "online"; "" when
// not online).
QString memberLiveStatus(const QJsonObject& member, const IdentityStore& identity);
// Any non-empty status other than "offline" counts as online.
bool memberIsOnline(const QString& liveStatus);

struct MemberSections {
  QList<QJsonObject> online;
  QList<QJsonObject> offline;
};
// Split by presence, each part ordered by the lower-cased user name.
MemberSections memberSections(const QList<QJsonObject>& members, const IdentityStore& identity);

// The online count of the channel pane: the guild's count while the member
// list is empty, else the members whose live status counts as online.
int liveOnlineCount(const QList<QJsonObject>& members, int guildOnlineCount, const IdentityStore& identity);

}  // namespace tavrune
