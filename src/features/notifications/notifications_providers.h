#pragma once

#include "core/di/provider_container.h"

namespace tavrune {

class NotificationsRemoteDataSourceImpl;
class NotificationsController;

// Released when nobody holds them.
extern const Provider<NotificationsRemoteDataSourceImpl> notificationsRemoteDataSourceProvider;
extern const Provider<NotificationsController> notificationsControllerProvider;

}  // namespace tavrune
