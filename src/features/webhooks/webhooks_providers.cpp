/*
 * Defines the webhook providers, from the data source through the repository to the use cases and
 * the controller. Each builder gets its dependency by watching the provider one step below, and
 * all of them share the AutoDispose lifetime. The data source and repository are exposed as
 * interfaces, so only this file names the classes that implement them.
 */
#include "features/webhooks/webhooks_providers.h"

#include "core/di/providers.h"
#include "features/webhooks/data/repositories/webhooks_repository_impl.h"

namespace tavrune {

namespace {

constexpr auto kAutoDispose = ProviderBase::Lifetime::AutoDispose;

// Builds any use case whose constructor takes just the repository. One that needs more has to be
// defined by hand, like the controller below. The repository provider is read inside the lambda,
// when a value is built, so these definitions don't depend on its place in the file.
template <typename U>
Provider<U> useCaseProvider(const char* name) {
  return Provider<U>(QString::fromLatin1(name),
                     [](ProviderRef& ref) { return std::make_shared<U>(ref.watch(webhooksRepositoryProvider)); },
                     kAutoDispose);
}

}  // namespace

const Provider<WebhooksRemoteDataSource> webhooksRemoteDataSourceProvider(
    "webhooksRemoteDataSourceProvider",
    [](ProviderRef& ref) -> std::shared_ptr<WebhooksRemoteDataSource> {
      return std::make_shared<WebhooksRemoteDataSourceImpl>(ref.watch(dioProvider));
    },
    kAutoDispose);

const Provider<WebhooksRepository> webhooksRepositoryProvider(
    "webhooksRepositoryProvider",
    [](ProviderRef& ref) -> std::shared_ptr<WebhooksRepository> {
      return std::make_shared<WebhooksRepositoryImpl>(ref.watch(webhooksRemoteDataSourceProvider));
    },
    kAutoDispose);

const Provider<CreateWebhook> createWebhookUseCaseProvider =
    useCaseProvider<CreateWebhook>("createWebhookUseCaseProvider");
const Provider<DeleteWebhook> deleteWebhookUseCaseProvider =
    useCaseProvider<DeleteWebhook>("deleteWebhookUseCaseProvider");
const Provider<RenameWebhook> renameWebhookUseCaseProvider =
    useCaseProvider<RenameWebhook>("renameWebhookUseCaseProvider");
const Provider<GetWebhooks> getWebhooksUseCaseProvider = useCaseProvider<GetWebhooks>("getWebhooksUseCaseProvider");

// The controller receives the container itself instead of watched values, so this builder sets up
// no dependency on the use cases.
const Provider<WebhooksController> webhooksControllerProvider(
    "webhooksControllerProvider",
    [](ProviderRef& ref) { return std::make_shared<WebhooksController>(ref.container()); }, kAutoDispose);

}  // namespace tavrune
