/*
 * Wires the notification feature: the controller's factory asks for the data source, whose own
 * factory asks for the HTTP client behind dioProvider.
 */
#include "features/notifications/notifications_providers.h"

#include "core/di/providers.h"
#include "features/notifications/data/datasources/notifications_remote_data_source.h"
#include "features/notifications/presentation/controllers/notifications_controller.h"

namespace tavrune {

const Provider<NotificationsRemoteDataSourceImpl> notificationsRemoteDataSourceProvider(
    "notificationsRemoteDataSourceProvider",
    [](ProviderRef& ref) { return std::make_shared<NotificationsRemoteDataSourceImpl>(ref.watch(dioProvider)); },
    ProviderBase::Lifetime::AutoDispose);

const Provider<NotificationsController> notificationsControllerProvider(
    "notificationsControllerProvider",
    [](ProviderRef& ref) {
      // Going through the provider, not constructing a data source here, lets other readers of
      // that provider share the instance.
      return std::make_shared<NotificationsController>(ref.watch(notificationsRemoteDataSourceProvider));
    },
    ProviderBase::Lifetime::AutoDispose);

}  // namespace tavrune
