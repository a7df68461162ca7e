/*
 * Declares the providers that hand out the webhook administration objects: a remote data source, a
 * repository, the use cases and a controller.
 */
#pragma once

#include "core/di/provider_container.h"
#include "features/admin/webhooks/data/datasources/webhooks_remote_data_source.h"
#include "features/admin/webhooks/domain/repositories/webhooks_repository.h"
#include "features/admin/webhooks/domain/usecases/webhooks_usecases.h"

namespace tavrune {

// A forward declaration is enough to declare the controller's provider; code that uses the
// controller itself must include its own header.
class WebhooksController;

// Every provider is released when nothing holds its value any more.
extern const Provider<WebhooksRemoteDataSource> webhooksRemoteDataSourceProvider;
extern const Provider<WebhooksRepository> webhooksRepositoryProvider;

extern const Provider<CreateWebhook> createWebhookUseCaseProvider;
extern const Provider<DeleteWebhook> deleteWebhookUseCaseProvider;
extern const Provider<RenameWebhook> renameWebhookUseCaseProvider;
extern const Provider<GetWebhooks> getWebhooksUseCaseProvider;

extern const Provider<WebhooksController> webhooksControllerProvider;

}  // namespace tavrune
