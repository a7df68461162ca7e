/*
 * Loads the overview through one use case and changes it through another, then tells listeners
 * with `changed`. A successful operation does not edit the held overview but fetches it anew.
 */
#include "features/identity/friends/presentation/controllers/friends_controller.h"

#include "core/analytics/analytics.h"
#include "features/identity/friends/friends_providers.h"

#include <qcoro/qcorosignal.h>
#include <utility>

namespace tavrune {

// The returned task is dropped on purpose: a QCoro task starts at the call and runs on without
// being awaited.
FriendsController::FriendsController(ProviderContainer& container) : container_(&container) { load(); }

QCoro::Task<> FriendsController::refresh() { return load(); }

QCoro::Task<> FriendsController::load() {
  QPointer<FriendsController> self(this);
  if (!container_) co_return;
  const quint64 number = ++loadNumber_;
  ++loadsRunning_;
  auto useCase = container_->read(getFriendsUseCaseProvider);
  QCoro::Task<Result<FriendsOverview>> request = useCase->call(NoParams{});
  const Result<FriendsOverview> result = co_await request;
  if (!self) co_return;
  // Counted down before the number check, so a dropped answer leaves the count too.
  --loadsRunning_;
  if (number != loadNumber_) co_return;
  if (result.isRight()) {
    overview_ = result.value();
    error_.reset();
  } else {
    // Clearing one side whenever the other is set means an overview and an error are never held
    // together.
    overview_.reset();
    error_ = result.failure();
  }
  Q_EMIT changed();
}

QCoro::Task<VoidResult> FriendsController::act(FriendAction action, QString username) {
  QPointer<FriendsController> self(this);
  if (!container_) co_return VoidResult(ServerFailure(QString()));
  auto useCase = container_->read(actOnFriendUseCaseProvider);
  QCoro::Task<VoidResult> request = useCase->call(FriendActionParams{action, username});
  const VoidResult result = co_await request;
  if (!self || result.isLeft()) co_return result;
  if (action == FriendAction::request) Analytics::instance().log(QStringLiteral("add_friend"));
  QCoro::Task<> reload = load();
  // Awaited so that the caller resumes after the reload has ended.
  co_await reload;
  co_return result;
}

QCoro::Task<std::optional<FriendsOverview>> FriendsController::settled() {
  QPointer<FriendsController> self(this);
  while (self && (isLoading() || loadsRunning_ > 0)) co_await qCoro(this, &NotifierBase::changed);
  if (!self) co_return std::nullopt;
  co_return std::as_const(overview_);
}

}  // namespace tavrune
