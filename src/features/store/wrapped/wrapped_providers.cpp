/*
 * Links the summary's parts into a chain of providers: dioProvider, remote data source,
 * repository, use case. The controller is made through containerProvider and reads the use case
 * from the container when it fetches.
 */
#include "features/store/wrapped/wrapped_providers.h"
#include "features/store/wrapped/presentation/controllers/wrapped_card_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/store/wrapped/data/repositories/wrapped_repository_impl.h"

namespace tavrune {

// As each definition names the one before it, keep them in this order: initialisation within a
// file runs from top to bottom.
const Provider<WrappedRemoteDataSource> wrappedRemoteDataSourceProvider =
    providerOf<WrappedRemoteDataSource>("wrappedRemoteDataSourceProvider", dioProvider);
// Offered as the interface, with WrappedRepositoryImpl as the class that is built.
const Provider<WrappedRepository> wrappedRepositoryProvider =
    providerOf<WrappedRepository, WrappedRepositoryImpl>("wrappedRepositoryProvider", wrappedRemoteDataSourceProvider);
const Provider<GetWrapped> getWrappedUseCaseProvider =
    providerOf<GetWrapped>("getWrappedUseCaseProvider", wrappedRepositoryProvider);
// Released with the page that watches it: every opening fetches the card.
const Provider<WrappedCardController> wrappedCardProvider = containerProvider<WrappedCardController>("wrappedCardProvider");

}  // namespace tavrune
