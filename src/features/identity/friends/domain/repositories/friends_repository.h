/*
 * Sets the asynchronous contract between the use cases and the data layer, with outcomes delivered
 * as `Result` values instead of entities alone.
 */
#pragma once

#include "core/error/result.h"
#include "features/identity/friends/domain/entities/friend.h"

#include <qcoro/qcorotask.h>

namespace tavrune {

class FriendsRepository {
 public:
  virtual ~FriendsRepository() = default;
  virtual QCoro::Task<Result<FriendsOverview>> getFriends() = 0;
  virtual QCoro::Task<VoidResult> act(FriendAction action, QString username) = 0;
};

}  // namespace tavrune
