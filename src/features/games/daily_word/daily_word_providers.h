/*
 * Declares the daily word providers, so that other code can read them from the container without
 * knowing how they are built.
 */
#pragma once

#include "core/di/provider_container.h"
#include "features/games/daily_word/data/datasources/daily_word_remote_data_source.h"
#include "features/games/daily_word/domain/repositories/daily_word_repository.h"
#include "features/games/daily_word/domain/usecases/daily_word_usecases.h"

namespace tavrune {

// A forward declaration is enough for the extern below; code that uses the controller includes its
// header.
class DailyWordController;

extern const Provider<DailyWordRemoteDataSource> dailyWordRemoteDataSourceProvider;
extern const Provider<DailyWordRepository> dailyWordRepositoryProvider;
extern const Provider<GetDailyWord> getDailyWordUseCaseProvider;
extern const Provider<SubmitDailyWord> submitDailyWordUseCaseProvider;
extern const Provider<DailyWordController> dailyWordControllerProvider;

}  // namespace tavrune
