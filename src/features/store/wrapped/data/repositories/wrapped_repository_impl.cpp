/*
 * Runs the data source's request inside runGuarded, which gives the caller a Result.
 */
#include "features/store/wrapped/data/repositories/wrapped_repository_impl.h"

#include "features/store/wrapped/data/datasources/wrapped_remote_data_source.h"

namespace tavrune {

QCoro::Task<Result<WrappedCard>> WrappedRepositoryImpl::getCard() {
  // The lambda copies the shared pointer, so it does not depend on this repository staying alive.
  return runGuarded<WrappedCard>([remote = remote_] { return remote->getCard(); });
}

}  // namespace tavrune
