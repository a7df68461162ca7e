#pragma once

#include "core/di/provider_container.h"
#include "core/error/result.h"
#include "features/identity/friends/domain/entities/friend.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

// The friends overview of the signed-in user and the five operations. The
// state is loading (before the first answer), an overview or an error; a
// reload keeps the old overview until its answer replaces it. Loads are
// numbered: an answer that arrives after a newer load started is dropped,
// so an older overview never overwrites a newer one.
class FriendsController : public NotifierBase {
  Q_OBJECT
 public:
  explicit FriendsController(ProviderContainer& container);

  bool isLoading() const { return !overview_ && !error_; }
  const std::optional<FriendsOverview>& overview() const { return overview_; }
  const std::optional<Failure>& error() const { return error_; }

  // Loads again; completes when this load's answer was applied or dropped.
  QCoro::Task<> refresh();
  // Runs the operation and, on success, reloads (logging "add_friend" for a
  // request). A failed operation changes nothing and answers its failure; a
  // failed reload after it only turns the state into an error.
  QCoro::Task<VoidResult> act(FriendAction action, QString username);
  // The overview once the current load has ended; none when it failed.
  QCoro::Task<std::optional<FriendsOverview>> settled();

 private:
  QCoro::Task<> load();

  QPointer<ProviderContainer> container_;
  std::optional<FriendsOverview> overview_;
  std::optional<Failure> error_;
  quint64 loadNumber_ = 0;
  int loadsRunning_ = 0;
};

}  // namespace tavrune
