/*
 * Wraps the two repository calls as use cases, so the controller depends on the domain and not on
 * the data layer. Both forward the repository's task unchanged and add no checks of their own.
 */
#pragma once

#include "core/usecases/usecase.h"
#include "features/identity/friends/domain/repositories/friends_repository.h"

#include <memory>

namespace tavrune {

class GetFriends final : public UseCase<FriendsOverview, NoParams> {
 public:
  explicit GetFriends(std::shared_ptr<FriendsRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Result<FriendsOverview>> call(NoParams) override { return repository_->getFriends(); }

 private:
  std::shared_ptr<FriendsRepository> repository_;
};

class ActOnFriend final : public UseCase<Unit, FriendActionParams> {
 public:
  explicit ActOnFriend(std::shared_ptr<FriendsRepository> repository) : repository_(std::move(repository)) {}
  // Unpacks the parameters as they are: an empty username would be passed on too.
  QCoro::Task<VoidResult> call(FriendActionParams p) override { return repository_->act(p.action, p.username); }

 private:
  std::shared_ptr<FriendsRepository> repository_;
};

}  // namespace tavrune
