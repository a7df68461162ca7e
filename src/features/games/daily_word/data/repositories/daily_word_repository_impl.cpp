/*
 * Passes the data source's calls through runGuarded(), so callers get a Result.
 */
#include "features/games/daily_word/data/repositories/daily_word_repository_impl.h"

#include "features/games/daily_word/data/datasources/daily_word_remote_data_source.h"

namespace tavrune {

QCoro::Task<Result<DailyWordStatus>> DailyWordRepositoryImpl::getDaily() {
  // The lambda holds its own copy of remote_ and not `this`, so it does not refer to the
  // repository.
  return runGuarded<DailyWordStatus>([remote = remote_] { return remote->getDaily(); });
}

QCoro::Task<Result<int>> DailyWordRepositoryImpl::submitResult(SubmitDailyWordParams params) {
  return runGuarded<int>([remote = remote_, params] { return remote->submitResult(params.guesses, params.solved); });
}

}  // namespace tavrune
