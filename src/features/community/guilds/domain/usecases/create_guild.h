/*
 * Carries the name and template of a new guild from GuildsController::create() to the repository.
 */
#pragma once

#include "features/community/guilds/domain/usecases/guilds_usecase_base.h"

namespace tavrune {

struct CreateGuildParams {
  QString name;
  QString templateKey;  // empty for none
  bool operator==(const CreateGuildParams&) const = default;
};

class CreateGuild : public UseCase<Unit, CreateGuildParams>, GuildsUseCaseBase {
 public:
  using GuildsUseCaseBase::GuildsUseCaseBase;
  QCoro::Task<VoidResult> call(CreateGuildParams params) override {
    // The strings are copied into the call, so `params` may end before the returned task does.
    return repository_->createGuild(params.name, params.templateKey);
  }
};

}  // namespace tavrune
