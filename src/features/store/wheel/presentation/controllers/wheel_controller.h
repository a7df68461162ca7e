#pragma once

#include "core/di/async_value.h"
#include "core/di/provider_container.h"
#include "features/store/wheel/domain/entities/wheel_reads.h"

#include <QDateTime>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

class Timer;

struct WheelViewState {
  QList<WheelSegment> segments;
  bool canSpin = false;
  // Set whenever `canSpin` is false: now + the reply's wait when it landed.
  std::optional<QDateTime> nextSpinAt;

  bool operator==(const WheelViewState&) const = default;
  WheelViewState coolingDownUntil(QDateTime at) const { return WheelViewState{segments, false, std::move(at)}; }
};

struct WheelSpinResult {
  std::optional<SpinOutcome> outcome;
  int status = 0;
};

// The wheel the service shows this user and the spin. The service decides
// the slices, whether a spin is allowed, the slice won and the wait.
class WheelController : public NotifierBase {
  Q_OBJECT
 public:
  using State = AsyncValue<WheelViewState>;
  // How long a refusal that names no wait ("canSpin" false, "nextInMs" 0)
  // keeps the wheel from being read again: doubling from the first, up to
  // the last, so such a service is not asked every second.
  static constexpr qint64 kFirstRetryMs = 1000;
  static constexpr qint64 kLongestRetryMs = 60'000;

  explicit WheelController(ProviderContainer& container);
  ~WheelController() override;

  const State& state() const { return state_; }
  // A read of the wheel is out.
  bool reading() const { return reading_; }

  // The first read again (the retry of a failed one).
  QCoro::Task<> reload();
  // The wheel again once the countdown ran out; a failed read keeps the
  // value. After a refusal without a wait the read waits its back-off.
  void resync();
  // 200 gives the outcome, its slices those on screen when the reply lists
  // none; 429 starts the countdown the reply names; every other status
  // (0 for no reply, 408 for a time-out) changes nothing.
  QCoro::Task<WheelSpinResult> spin();

 private:
  QCoro::Task<> readAgain();
  void setState(State s);
  void applySnapshot(const WheelSnapshot& snapshot);
  // Starts or clears the back-off for a reply's wait.
  void noteWait(bool canSpin, qint64 nextInMs);
  QDateTime deadline(qint64 ms) const;
  void refreshWallet();

  QPointer<ProviderContainer> container_;
  State state_ = State::loading();
  int generation_ = 0;
  qint64 backoffMs_ = kFirstRetryMs;
  qint64 retryNotBeforeMs_ = 0;
  Timer* retryTimer_ = nullptr;
  bool reading_ = false;
};

}  // namespace tavrune
