/*
 * Runs both remote calls through runGuarded, which yields a Result. The lambdas copy the shared
 * pointer, so the data source lives as long as they do, even without this repository.
 */
#include "features/store/wheel/data/repositories/wheel_repository_impl.h"

#include "features/store/wheel/data/datasources/wheel_remote_data_source.h"

namespace tavrune {

WheelRepositoryImpl::WheelRepositoryImpl(std::shared_ptr<WheelRemoteDataSource> remote) : remote_(std::move(remote)) {}

QCoro::Task<Result<WheelSnapshot>> WheelRepositoryImpl::getWheel() {
  return runGuarded<WheelSnapshot>([remote = remote_] { return remote->getWheel(); });
}

QCoro::Task<Result<PostJsonResult>> WheelRepositoryImpl::spin() {
  return runGuarded<PostJsonResult>([remote = remote_] { return remote->spin(); });
}

}  // namespace tavrune
