#include "features/admin/webhooks/webhooks_providers.h"
#include "features/admin/webhooks/presentation/controllers/webhooks_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/admin/webhooks/data/repositories/webhooks_repository_impl.h"

namespace tavrune {

const Provider<WebhooksRemoteDataSource> webhooksRemoteDataSourceProvider =
    providerOf<WebhooksRemoteDataSource, WebhooksRemoteDataSource>("webhooksRemoteDataSourceProvider", dioProvider);

const Provider<WebhooksRepository> webhooksRepositoryProvider = providerOf<WebhooksRepository, WebhooksRepositoryImpl>(
    "webhooksRepositoryProvider", webhooksRemoteDataSourceProvider);

const Provider<CreateWebhook> createWebhookUseCaseProvider =
    providerOf<CreateWebhook>("createWebhookUseCaseProvider", webhooksRepositoryProvider);
const Provider<DeleteWebhook> deleteWebhookUseCaseProvider =
    providerOf<DeleteWebhook>("deleteWebhookUseCaseProvider", webhooksRepositoryProvider);
const Provider<RenameWebhook> renameWebhookUseCaseProvider =
    providerOf<RenameWebhook>("renameWebhookUseCaseProvider", webhooksRepositoryProvider);
const Provider<GetWebhooks> getWebhooksUseCaseProvider =
    providerOf<GetWebhooks>("getWebhooksUseCaseProvider", webhooksRepositoryProvider);

const Provider<WebhooksController> webhooksControllerProvider =
    containerProvider<WebhooksController>("webhooksControllerProvider");

}  // namespace tavrune
