#pragma once

#include "features/community/guilds/domain/usecases/guilds_usecase_base.h"

namespace tavrune {

// Takes the invite code; gives the joined guild's id.
class JoinGuild : public UseCase<QString, QString>, GuildsUseCaseBase {
 public:
  using GuildsUseCaseBase::GuildsUseCaseBase;
  QCoro::Task<Result<QString>> call(QString inviteCode) override { return repository_->joinGuild(inviteCode); }
};

}  // namespace tavrune
