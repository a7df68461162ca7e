#include "features/chat/gif/gif_providers.h"
#include "features/chat/gif/presentation/controllers/gif_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/chat/gif/data/repositories/gif_repository_impl.h"

namespace tavrune {

const Provider<GifRemoteDataSource> gifRemoteDataSourceProvider =
    providerOf<GifRemoteDataSource>("gifRemoteDataSourceProvider", dioProvider);
const Provider<GifRepository> gifRepositoryProvider =
    providerOf<GifRepository, GifRepositoryImpl>("gifRepositoryProvider", gifRemoteDataSourceProvider);
const Provider<SearchGifs> searchGifsUseCaseProvider =
    providerOf<SearchGifs>("searchGifsUseCaseProvider", gifRepositoryProvider);
const Provider<GifController> gifControllerProvider = containerProvider<GifController>("gifControllerProvider");

}  // namespace tavrune
