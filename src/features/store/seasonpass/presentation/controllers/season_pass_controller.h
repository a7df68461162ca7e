#pragma once

#include "core/di/async_value.h"
#include "core/di/provider_container.h"
#include "features/store/seasonpass/domain/entities/season_pass.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

// The user's season points and tier ladder. Only a 2xx reply is a ladder: an
// error status or no reply is the failed state, which a retry loads again.
class SeasonPassController : public NotifierBase {
  Q_OBJECT
 public:
  explicit SeasonPassController(ProviderContainer& container);
  ~SeasonPassController() override;

  const AsyncValue<SeasonPass>& state() const { return state_; }
  // A claim is on its way: one at a time for the whole ladder.
  bool claiming() const { return claiming_; }

  // The first load again (the retry of a failed one).
  QCoro::Task<> reload();
  // Claims a reached tier, then reads the ladder again (a failed read keeps
  // the one shown) before the next claim may start. Answers the coins the
  // reply granted, none when it named none, nothing was answered or another
  // claim was running.
  QCoro::Task<std::optional<qint64>> claim(qint64 tier);

 private:
  void setState(AsyncValue<SeasonPass> s);
  void setClaiming(bool claiming);

  QPointer<ProviderContainer> container_;
  AsyncValue<SeasonPass> state_ = AsyncValue<SeasonPass>::loading();
  bool claiming_ = false;
  int loadGeneration_ = 0;
};

}  // namespace tavrune
