/*
 * Fetches the guild list by returning the repository's task; GuildsController uses it for loading
 * and for fetchFresh().
 */
#pragma once

#include "features/community/guilds/domain/usecases/guilds_usecase_base.h"

namespace tavrune {

class GetGuilds : public UseCase<QList<Guild>, NoParams>, GuildsUseCaseBase {
 public:
  using GuildsUseCaseBase::GuildsUseCaseBase;
  QCoro::Task<Result<QList<Guild>>> call(NoParams) override { return repository_->getGuilds(); }
};

}  // namespace tavrune
