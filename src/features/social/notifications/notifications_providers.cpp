#include "features/social/notifications/notifications_providers.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/social/notifications/data/repositories/notifications_repository_impl.h"
#include "features/social/notifications/domain/usecases/notifications_usecases.h"
#include "features/social/notifications/data/datasources/notifications_remote_data_source.h"
#include "features/social/notifications/presentation/controllers/notifications_controller.h"

namespace tavrune {

const Provider<NotificationsRemoteDataSource> notificationsRemoteDataSourceProvider(
    "notificationsRemoteDataSourceProvider",
    [](ProviderRef& ref) { return std::make_shared<NotificationsRemoteDataSource>(ref.watch(dioProvider)); },
    ProviderBase::Lifetime::AutoDispose);

const Provider<NotificationsRepository> notificationsRepositoryProvider =
    providerOf<NotificationsRepository, NotificationsRepositoryImpl>("notificationsRepositoryProvider",
                                                                    notificationsRemoteDataSourceProvider);
const Provider<GetNotifications> getNotificationsUseCaseProvider =
    providerOf<GetNotifications>("getNotificationsUseCaseProvider", notificationsRepositoryProvider);
const Provider<MarkRead> markReadUseCaseProvider =
    providerOf<MarkRead>("markReadUseCaseProvider", notificationsRepositoryProvider);

const Provider<NotificationsController> notificationsControllerProvider(
    "notificationsControllerProvider",
    [](ProviderRef& ref) {
      return std::make_shared<NotificationsController>(ref.watch(notificationsRemoteDataSourceProvider),
                                                       &ref.container());
    },
    ProviderBase::Lifetime::AutoDispose);

}  // namespace tavrune
