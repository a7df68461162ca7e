#pragma once

#include "core/di/provider_container.h"
#include "features/chat/saved/data/datasources/saved_remote_data_source.h"
#include "features/chat/saved/domain/repositories/saved_repository.h"
#include "features/chat/saved/domain/usecases/saved_usecases.h"

namespace tavrune {

class SavedController;

extern const Provider<SavedRemoteDataSource> savedRemoteDataSourceProvider;
extern const Provider<SavedRepository> savedRepositoryProvider;
extern const Provider<SaveMessage> saveMessageUseCaseProvider;
extern const Provider<RemoveSavedMessage> removeSavedMessageUseCaseProvider;
extern const Provider<GetSavedMessages> getSavedMessagesUseCaseProvider;
extern const Provider<SavedController> savedControllerProvider;

}  // namespace tavrune
