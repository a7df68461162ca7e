#pragma once

#include "core/di/provider_container.h"
#include "features/chat/gif/data/datasources/gif_remote_data_source.h"
#include "features/chat/gif/domain/repositories/gif_repository.h"
#include "features/chat/gif/domain/usecases/search_gifs.h"

namespace tavrune {

class GifController;

extern const Provider<GifRemoteDataSource> gifRemoteDataSourceProvider;
extern const Provider<GifRepository> gifRepositoryProvider;
extern const Provider<SearchGifs> searchGifsUseCaseProvider;
extern const Provider<GifController> gifControllerProvider;

}  // namespace tavrune
