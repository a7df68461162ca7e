#include "features/chat/saved/saved_providers.h"
#include "features/chat/saved/presentation/controllers/saved_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/chat/saved/data/repositories/saved_repository_impl.h"

namespace tavrune {

const Provider<SavedRemoteDataSource> savedRemoteDataSourceProvider =
    providerOf<SavedRemoteDataSource, SavedRemoteDataSource>("savedRemoteDataSourceProvider", dioProvider);
const Provider<SavedRepository> savedRepositoryProvider =
    providerOf<SavedRepository, SavedRepositoryImpl>("savedRepositoryProvider", savedRemoteDataSourceProvider);
const Provider<SaveMessage> saveMessageUseCaseProvider =
    providerOf<SaveMessage>("saveMessageUseCaseProvider", savedRepositoryProvider);
const Provider<RemoveSavedMessage> removeSavedMessageUseCaseProvider =
    providerOf<RemoveSavedMessage>("removeSavedMessageUseCaseProvider", savedRepositoryProvider);
const Provider<GetSavedMessages> getSavedMessagesUseCaseProvider =
    providerOf<GetSavedMessages>("getSavedMessagesUseCaseProvider", savedRepositoryProvider);
const Provider<SavedController> savedControllerProvider = containerProvider<SavedController>("savedControllerProvider");

}  // namespace tavrune
