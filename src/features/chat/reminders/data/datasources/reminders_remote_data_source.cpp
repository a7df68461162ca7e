#include "features/chat/reminders/data/datasources/reminders_remote_data_source.h"

#include "core/network/post_or_throw.h"
#include "features/community/channels/data/datasources/guild_admin_requests.h"

namespace tavrune {

RemindersRemoteDataSource::RemindersRemoteDataSource(std::shared_ptr<HttpClient> client)
    : client_(std::move(client)) {}

QCoro::Task<QList<Reminder>> RemindersRemoteDataSource::getReminders() {
  return getRecords<Reminder>(client_, QStringLiteral("/reminders"), QStringLiteral("reminders"), {});
}

QCoro::Task<Unit> RemindersRemoteDataSource::create(QString remindAt, QString text, QString channelId,
                                                        qint64 messageId) {
  return postOrThrow(client_, QStringLiteral("/reminders"),
                     {{"remindAt", remindAt}, {"text", text}, {"channelId", channelId}, {"messageId", messageId}});
}

QCoro::Task<Unit> RemindersRemoteDataSource::cancel(QString reminderId) {
  return postOrThrow(client_, QStringLiteral("/reminders/cancel"), {{"id", reminderId}});
}

}  // namespace tavrune
