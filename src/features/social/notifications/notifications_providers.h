#pragma once

#include "core/di/provider_container.h"

namespace tavrune {

class NotificationsRemoteDataSource;
class NotificationsRepository;
class NotificationsController;
class GetNotifications;
class MarkRead;

// Released when nobody holds them.
extern const Provider<NotificationsRemoteDataSource> notificationsRemoteDataSourceProvider;
extern const Provider<NotificationsRepository> notificationsRepositoryProvider;
extern const Provider<GetNotifications> getNotificationsUseCaseProvider;
extern const Provider<MarkRead> markReadUseCaseProvider;
extern const Provider<NotificationsController> notificationsControllerProvider;

}  // namespace tavrune
