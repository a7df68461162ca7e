#pragma once

#include "features/social/notifications/domain/repositories/notifications_repository.h"

#include <memory>

namespace tavrune {

class NotificationsRemoteDataSource;

class NotificationsRepositoryImpl final : public NotificationsRepository {
 public:
  explicit NotificationsRepositoryImpl(std::shared_ptr<NotificationsRemoteDataSource> remote)
      : remote_(std::move(remote)) {}

  QCoro::Task<Result<QList<AppNotification>>> getNotifications() override;
  QCoro::Task<VoidResult> markRead(std::optional<qint64> id) override;

 private:
  std::shared_ptr<NotificationsRemoteDataSource> remote_;
};

}  // namespace tavrune
