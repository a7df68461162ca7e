/*
 * Runs the data source's calls through runGuarded, which hands them back as Results.
 */
#include "features/store/seasonpass/data/repositories/season_pass_repository_impl.h"

#include "features/store/seasonpass/data/datasources/season_pass_remote_data_source.h"

namespace tavrune {

QCoro::Task<Result<SeasonPass>> SeasonPassRepositoryImpl::getSeason() {
  // The lambda's own shared pointer keeps the data source alive independently of this repository.
  return runGuarded<SeasonPass>([remote = remote_] { return remote->getSeason(); });
}

QCoro::Task<Result<PostJsonResult>> SeasonPassRepositoryImpl::claim(qint64 tier) {
  return runGuarded<PostJsonResult>([remote = remote_, tier] { return remote->claim(tier); });
}

}  // namespace tavrune
