/*
 * Bridges the data source, which throws, to callers that expect a `Result`: each request runs
 * inside runGuarded.
 */
#include "features/identity/friends/data/repositories/friends_repository_impl.h"

#include "features/identity/friends/data/datasources/friends_remote_data_source.h"

namespace tavrune {

namespace {

// Taking the pointer by value keeps the data source alive in the coroutine frame until its answer
// has been converted.
QCoro::Task<FriendsOverview> friendsOverviewEntity(std::shared_ptr<FriendsRemoteDataSource> remote) {
  const FriendsOverviewModel model = co_await remote->getFriends();
  co_return model.toEntity();
}

}  // namespace

QCoro::Task<Result<FriendsOverview>> FriendsRepositoryImpl::getFriends() {
  return runGuarded<FriendsOverview>([remote = remote_] { return friendsOverviewEntity(remote); });
}

QCoro::Task<VoidResult> FriendsRepositoryImpl::act(FriendAction action, QString username) {
  return runGuarded<Unit>([remote = remote_, action, username] { return remote->act(action, username); });
}

}  // namespace tavrune
