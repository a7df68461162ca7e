/*
 * Works out who is online among a guild's members, for both the member lists and the count. Each
 * goes through the same two presence functions, so a list split and a count made from the same
 * members and the same cached statuses agree.
 */
#include "features/home/shell/domain/member_sections.h"

#include "core/json/json_read.h"
#include "core/realtime/identity_store.h"

#include <algorithm>

namespace tavrune {

QString memberLiveStatus(const QJsonObject& member, const IdentityStore& identity) {
  QString fallback;
  if (json::isTrue(member.value(QStringLiteral("online")))) {
    const QString status = json::text(member.value(QStringLiteral("status")));
    fallback = status.isEmpty() ? QStringLiteral("online") : status;
  }
  // The member map only supplies the fallback: online with a blank status gives "online", and a
  // status left over on a member who is not online is ignored.
  return identity.statusFor(json::text(member.value(QStringLiteral("username"))), fallback);
}

bool memberIsOnline(const QString& liveStatus) {
  return !liveStatus.isEmpty() && liveStatus != QLatin1String("offline");
}

MemberSections memberSections(const QList<QJsonObject>& members, const IdentityStore& identity) {
  MemberSections out;
  for (const QJsonObject& m : members) {
    (memberIsOnline(memberLiveStatus(m, identity)) ? out.online : out.offline).append(m);
  }
  const auto byName = [](const QJsonObject& a, const QJsonObject& b) {
    return json::text(a.value(QStringLiteral("username"))).toLower() <
           json::text(b.value(QStringLiteral("username"))).toLower();
  };
  // A stable sort keeps members whose names differ only in letter case in their incoming order, so
  // they do not swap places between calls.
  std::stable_sort(out.online.begin(), out.online.end(), byName);
  std::stable_sort(out.offline.begin(), out.offline.end(), byName);
  return out;
}

int liveOnlineCount(const QList<QJsonObject>& members, int guildOnlineCount, const IdentityStore& identity) {
  // An empty list says nothing about presence here, so the guild's own number stands in rather
  // than 0.
  if (members.isEmpty()) return guildOnlineCount;
  return static_cast<int>(std::count_if(members.begin(), members.end(), [&](const QJsonObject& m) {
    return memberIsOnline(memberLiveStatus(m, identity));
  }));
}

}  // namespace tavrune
