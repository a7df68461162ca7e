#include "features/social/notifications/data/repositories/notifications_repository_impl.h"

#include "features/social/notifications/data/datasources/notifications_remote_data_source.h"

namespace tavrune {

namespace {

QCoro::Task<QList<AppNotification>> notificationEntities(std::shared_ptr<NotificationsRemoteDataSource> remote) {
  const QList<NotificationModel> models = co_await remote->getNotifications();
  QList<AppNotification> out;
  for (const NotificationModel& m : models) out.append(m.toEntity());
  co_return out;
}

}  // namespace

QCoro::Task<Result<QList<AppNotification>>> NotificationsRepositoryImpl::getNotifications() {
  return runGuarded<QList<AppNotification>>([remote = remote_] { return notificationEntities(remote); });
}

QCoro::Task<VoidResult> NotificationsRepositoryImpl::markRead(std::optional<qint64> id) {
  return runGuarded<Unit>([remote = remote_, id] { return remote->markRead(id); });
}

}  // namespace tavrune
