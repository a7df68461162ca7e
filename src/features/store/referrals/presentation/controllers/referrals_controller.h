#pragma once

#include "core/di/async_value.h"
#include "core/di/provider_container.h"
#include "core/network/read_list.h"
#include "features/store/referrals/domain/entities/referral_info.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace tavrune {

// The user's referral info, read when first asked for and again after each
// invalidation; and the claims of a code, typed or from the launch link.
class ReferralsController : public NotifierBase {
  Q_OBJECT
 public:
  using State = AsyncValue<ReferralInfo>;

  explicit ReferralsController(ProviderContainer& container, QObject* parent = nullptr);

  const State& state() const { return state_; }
  // Starts the first read unless one ran.
  void ensureLoaded();
  // Reads the info again (after a claim, from the retry button).
  void invalidate();
  // The claim's reply; status 0 for a failure.
  QCoro::Task<PostJsonResult> claim(QString code);
  // Claims the code of the launch link once signed in. The code is kept for
  // the next start while the claim could not be answered (no reply, a
  // time-out, a server error) and dropped once the service took or refused
  // it. Shows nothing.
  QCoro::Task<> claimPending();

 private:
  QCoro::Task<> load();

  QPointer<ProviderContainer> container_;
  State state_ = State::loading();
  bool started_ = false;
  quint64 generation_ = 0;
};

// Whether a claim answered with `status` settles the pending code: 200 and
// the refusals (4xx but 408, a time-out).
bool referralClaimSettled(int status);

}  // namespace tavrune
