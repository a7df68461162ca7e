/*
 * Implements WheelRepository over a remote data source it co-owns. The forward declaration spares
 * files including this the data source's header.
 */
#pragma once

#include "features/store/wheel/domain/repositories/wheel_repository.h"

#include <memory>

namespace tavrune {

class WheelRemoteDataSource;

class WheelRepositoryImpl final : public WheelRepository {
 public:
  explicit WheelRepositoryImpl(std::shared_ptr<WheelRemoteDataSource> remote);
  QCoro::Task<Result<WheelSnapshot>> getWheel() override;
  QCoro::Task<Result<PostJsonResult>> spin() override;

 private:
  std::shared_ptr<WheelRemoteDataSource> remote_;
};

}  // namespace tavrune
