/*
 * Wires up the daily word feature for dependency injection: the shared client feeds the data
 * source, that feeds the repository, and both use cases draw on the repository.
 */
#include "features/games/daily_word/daily_word_providers.h"
#include "features/games/daily_word/presentation/controllers/daily_word_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/games/daily_word/data/repositories/daily_word_repository_impl.h"

namespace tavrune {

// Definitions in one source file are initialised from top to bottom, and the later ones take
// earlier ones as arguments, so keep this order.
const Provider<DailyWordRemoteDataSource> dailyWordRemoteDataSourceProvider =
    providerOf<DailyWordRemoteDataSource, DailyWordRemoteDataSource>("dailyWordRemoteDataSourceProvider", dioProvider);
const Provider<DailyWordRepository> dailyWordRepositoryProvider =
    providerOf<DailyWordRepository, DailyWordRepositoryImpl>("dailyWordRepositoryProvider",
                                                             dailyWordRemoteDataSourceProvider);
const Provider<GetDailyWord> getDailyWordUseCaseProvider =
    providerOf<GetDailyWord>("getDailyWordUseCaseProvider", dailyWordRepositoryProvider);
const Provider<SubmitDailyWord> submitDailyWordUseCaseProvider =
    providerOf<SubmitDailyWord>("submitDailyWordUseCaseProvider", dailyWordRepositoryProvider);
// Names no dependency here, unlike the others.
const Provider<DailyWordController> dailyWordControllerProvider =
    containerProvider<DailyWordController>("dailyWordControllerProvider");

}  // namespace tavrune
