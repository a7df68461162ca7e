#include "features/admin/guild_settings/presentation/controllers/every_member_reader.h"

#include "features/community/members/domain/entities/member_map.h"

#include <QSet>

#include <optional>

namespace tavrune {

QCoro::Task<QList<QJsonObject>> readEveryMember(std::shared_ptr<GuildsController> guilds, QString guildId) {
  QList<QJsonObject> members;
  QSet<QString> cursorsSeen;
  std::optional<QString> cursor;
  for (int page = 0; page < kEveryMemberMaxPages; ++page) {
    QCoro::Task<QJsonObject> request = guilds->getMembersPage(guildId, cursor);
    const MembersPage read = readMembersPage(co_await request);
    members.append(read.members);
    if (!read.nextCursor || cursorsSeen.contains(*read.nextCursor)) break;
    cursorsSeen.insert(*read.nextCursor);
    cursor = read.nextCursor;
  }
  co_return members;
}

}  // namespace tavrune
