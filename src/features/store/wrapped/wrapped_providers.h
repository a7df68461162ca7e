/*
 * Declares the providers of the yearly summary as extern objects, so that each file including this
 * header refers to the same ones.
 */
#pragma once

#include "core/di/provider_container.h"
#include "features/store/wrapped/data/datasources/wrapped_remote_data_source.h"
#include "features/store/wrapped/domain/repositories/wrapped_repository.h"
#include "features/store/wrapped/domain/usecases/get_wrapped.h"

namespace tavrune {

// A declaration is enough to name the provider; code that uses the controller itself must include
// its header.
class WrappedCardController;

extern const Provider<WrappedRemoteDataSource> wrappedRemoteDataSourceProvider;
extern const Provider<WrappedRepository> wrappedRepositoryProvider;
extern const Provider<GetWrapped> getWrappedUseCaseProvider;
extern const Provider<WrappedCardController> wrappedCardProvider;

}  // namespace tavrune
