#pragma once

#include "core/error/result.h"
#include "features/identity/friends/data/models/friend_model.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// Throws ServerException outside 200..299 and NetworkException for a
// transport problem.
class FriendsRemoteDataSource final {
 public:
  explicit FriendsRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

  // GET "/friends".
  QCoro::Task<FriendsOverviewModel> getFriends();
  // POST "/friends/<action>" with {"username"}.
  QCoro::Task<Unit> act(FriendAction action, QString username);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
