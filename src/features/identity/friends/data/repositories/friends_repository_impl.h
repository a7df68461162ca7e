/*
 * Implements the domain's friends contract on top of the remote data source.
 */
#pragma once

#include "features/identity/friends/domain/repositories/friends_repository.h"

#include <memory>

namespace tavrune {

class FriendsRemoteDataSource;

class FriendsRepositoryImpl final : public FriendsRepository {
 public:
  explicit FriendsRepositoryImpl(std::shared_ptr<FriendsRemoteDataSource> remote) : remote_(std::move(remote)) {}

  QCoro::Task<Result<FriendsOverview>> getFriends() override;
  QCoro::Task<VoidResult> act(FriendAction action, QString username) override;

 private:
  // Shared, because running requests hold their own references and may outlast this repository.
  std::shared_ptr<FriendsRemoteDataSource> remote_;
};

}  // namespace tavrune
