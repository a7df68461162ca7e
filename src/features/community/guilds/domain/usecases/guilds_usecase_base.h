#pragma once

#include "core/usecases/usecase.h"
#include "features/community/guilds/domain/repositories/guilds_repository.h"

#include <memory>

namespace tavrune {

// Holds the repository of a guild use case; each use case only forwards to
// one repository operation.
class GuildsUseCaseBase {
 public:
  explicit GuildsUseCaseBase(std::shared_ptr<GuildsRepository> repository) : repository_(std::move(repository)) {}

 protected:
  std::shared_ptr<GuildsRepository> repository_;
};

}  // namespace tavrune
