/*
 * Keeps the wheel's view state from three sources: reload(), which shows loading and errors,
 * readAgain(), which changes the state only on success, and the replies to spin(). generation_
 * orders them: a reload and a spin answered 200 or 429 raise it, and a read that returns under an
 * older number is dropped, so a slow read can't undo a newer spin. noteWait() sets the back-off
 * that resync() keeps to.
 */
#include "features/store/wheel/presentation/controllers/wheel_controller.h"

#include "core/analytics/analytics.h"
#include "core/json/json_read.h"
#include "core/network/read_list.h"
#include "core/time/clock.h"
#include "core/usecases/result_folds.h"
#include "features/store/cosmetics/cosmetics_providers.h"
#include "features/store/cosmetics/presentation/controllers/cosmetics_store_controller.h"
#include "features/store/wheel/wheel_providers.h"

namespace tavrune {

WheelController::WheelController(ProviderContainer& container) : container_(&container) { reload(); }

WheelController::~WheelController() = default;

void WheelController::setState(State s) {
  state_ = std::move(s);
  Q_EMIT changed();
}

// The wait counts from the moment the reply is handled, by the app's Clock.
QDateTime WheelController::deadline(qint64 ms) const {
  return QDateTime::fromMSecsSinceEpoch(Clock::instance().nowMs() + ms, Qt::UTC);
}

void WheelController::noteWait(bool canSpin, qint64 nextInMs) {
  if (canSpin || nextInMs > 0) {
    backoffMs_ = kFirstRetryMs;
    retryNotBeforeMs_ = 0;
    return;
  }
  // The delay is used first and doubled after: refusals in a row without a wait give 1000, 2000,
  // 4000, 8000, 16000 and 32000 ms, then 60000, where the cap cuts 64000.
  retryNotBeforeMs_ = Clock::instance().nowMs() + backoffMs_;
  backoffMs_ = std::min(backoffMs_ * 2, kLongestRetryMs);
}

void WheelController::applySnapshot(const WheelSnapshot& s) {
  noteWait(s.canSpin, s.nextInMs);
  WheelViewState v{s.segments, s.canSpin, std::nullopt};
  if (!s.canSpin) v.nextSpinAt = deadline(s.nextInMs);
  setState(State::data(std::move(v)));
}

QCoro::Task<> WheelController::reload() {
  if (!container_) co_return;
  QPointer<WheelController> self(this);
  const int generation = ++generation_;
  // The constructor's call finds the state loading already, so it emits no changed() here.
  if (!state_.isLoading()) setState(State::loading());
  QCoro::Task<Result<WheelSnapshot>> request = container_->read(getWheelSnapshotUseCaseProvider)->call(NoParams{});
  const Result<WheelSnapshot> got = co_await request;
  if (!self || generation != generation_) co_return;
  if (got.isLeft()) {
    setState(State::error(got.failure().message));
    co_return;
  }
  applySnapshot(got.value());
}

void WheelController::resync() {
  // A read that is out or already timed serves this call too, so repeated calls don't pile up
  // requests.
  if (reading_ || (retryTimer_ && retryTimer_->isActive())) return;
  const qint64 now = Clock::instance().nowMs();
  if (now >= retryNotBeforeMs_) {
    readAgain();
    return;
  }
  if (!retryTimer_) {
    retryTimer_ = Clock::instance().createTimer(this);
    retryTimer_->setSingleShot(true);
    connect(retryTimer_, &Timer::timeout, this, [this] { readAgain(); });
  }
  retryTimer_->start(retryNotBeforeMs_ - now);
}

QCoro::Task<> WheelController::readAgain() {
  if (!container_) co_return;
  QPointer<WheelController> self(this);
  // Noted but not raised: this read gives way to a reload or spin that lands meanwhile.
  const int generation = generation_;
  reading_ = true;
  QCoro::Task<Result<WheelSnapshot>> request = container_->read(getWheelSnapshotUseCaseProvider)->call(NoParams{});
  const Result<WheelSnapshot> got = co_await request;
  if (!self) co_return;
  // Cleared before the generation test. A dropped read that left it set would make resync() return
  // at once from then on.
  reading_ = false;
  if (generation != generation_ || got.isLeft() || !state_.hasData()) co_return;
  applySnapshot(got.value());
}

void WheelController::refreshWallet() {
  // The store and the daily card keep their wallet while they show: a prize
  // reaches them through their own quiet read.
  if (!container_ || !container_->isAlive(cosmeticsStoreControllerProvider)) return;
  container_->read(cosmeticsStoreControllerProvider)->resync();
}

QCoro::Task<WheelSpinResult> WheelController::spin() {
  if (!container_) co_return WheelSpinResult{};
  QPointer<WheelController> self(this);
  QCoro::Task<PostJsonResult> request = takeRecordOrEmpty(container_->read(spinWheelUseCaseProvider)->call(NoParams{}));
  const PostJsonResult reply = co_await request;
  WheelSpinResult result;
  result.status = reply.status;
  // With no wheel on screen there is nothing to update, but the caller still gets the status.
  if (!self || !state_.hasData()) co_return result;
  if (reply.status == 200) {
    std::optional<SpinOutcome> outcome;
    try {
      outcome = SpinOutcome::fromJson(reply.json);
    } catch (const JsonTypeError&) {
      // A spin happened but its reply cannot be read: the wheel as the
      // service now has it, without a reveal.
      ++generation_;
      // Comes after the raise, so this read carries the new number while a read already out is
      // dropped.
      readAgain();
      co_return result;
    }
    if (outcome->segments.isEmpty()) outcome->segments = state_.value().segments;
    Analytics::instance().log(QStringLiteral("wheel_spin"), QVariantMap{{QStringLiteral("kind"), outcome->prize.kind}});
    noteWait(false, outcome->nextInMs);
    ++generation_;
    // The wheel is closed until the reply's wait is over, without another read.
    setState(State::data(WheelViewState{outcome->segments, false, deadline(outcome->nextInMs)}));
    refreshWallet();
    result.outcome = std::move(outcome);
    co_return result;
  }
  if (reply.status == 429) {
    const qint64 wait = json::numberInt(reply.json.value(QStringLiteral("nextInMs")));
    noteWait(false, wait);
    ++generation_;
    // The slices stay as they are; only the permission and the time change.
    setState(State::data(state_.value().coolingDownUntil(deadline(wait))));
  }
  co_return result;
}

}  // namespace tavrune
