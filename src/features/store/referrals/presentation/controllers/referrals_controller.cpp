/*
 * Holds the referral info as loading, error or data and emits changed() when a read starts from a
 * settled state and when it ends. Claims run beside that state and affect it only through
 * invalidate().
 */
#include "features/store/referrals/presentation/controllers/referrals_controller.h"

#include "core/analytics/analytics.h"
#include "core/router/pending_codes.h"
#include "core/usecases/result_folds.h"
#include "features/store/referrals/referrals_providers.h"

namespace tavrune {

ReferralsController::ReferralsController(ProviderContainer& container, QObject* parent)
    : NotifierBase(parent), container_(&container) {}

void ReferralsController::ensureLoaded() {
  if (started_) return;
  started_ = true;
  load();
}

void ReferralsController::invalidate() {
  // Set here too, so a later ensureLoaded() doesn't start a second read.
  started_ = true;
  load();
}

QCoro::Task<> ReferralsController::load() {
  if (!container_) co_return;
  QPointer<ReferralsController> self(this);
  // Numbers each read so the newest wins: if read 2 starts while read 1 waits, read 1 finds 1 != 2
  // and drops its result.
  const quint64 generation = ++generation_;
  if (!state_.isLoading()) {
    state_ = State::loading();
    Q_EMIT changed();
  }
  auto useCase = container_->read(getReferralInfoUseCaseProvider);
  QCoro::Task<Result<ReferralInfo>> request = useCase->call(NoParams{});
  Result<ReferralInfo> result = co_await request;
  // `self` is tested first, as the controller may be destroyed during the await.
  if (!self || generation != self->generation_) co_return;
  self->state_ = result.isLeft() ? State::error(result.failure().message) : State::data(result.value());
  Q_EMIT self->changed();
}

QCoro::Task<PostJsonResult> ReferralsController::claim(QString code) {
  if (!container_) co_return PostJsonResult{};
  auto useCase = container_->read(claimReferralUseCaseProvider);
  QCoro::Task<PostJsonResult> request = takeRecordOrEmpty(useCase->call(code));
  co_return co_await request;
}

bool referralClaimSettled(int status) {
  // So 404 and 409 settle the code, while 0, 408 and 500 keep it.
  return status == 200 || (status >= 400 && status <= 499 && status != 408);
}

QCoro::Task<> ReferralsController::claimPending() {
  const std::optional<QString> code = PendingReferral::code();
  if (!code || code->isEmpty()) co_return;
  QPointer<ReferralsController> self(this);
  QCoro::Task<PostJsonResult> request = claim(*code);
  const PostJsonResult reply = co_await request;
  if (!referralClaimSettled(reply.status)) co_return;
  // Runs before `self` is checked, so a settled code is dropped even if the controller is gone.
  PendingReferral::clear();
  if (reply.status != 200) co_return;
  Analytics::instance().log(QStringLiteral("referral_claimed"));
  if (self) self->invalidate();
}

}  // namespace tavrune
