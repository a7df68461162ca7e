#pragma once

#include "core/di/async_value.h"
#include "core/di/provider_container.h"
#include "features/store/campaigns/domain/campaign.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace tavrune {

class CampaignsRemoteDataSource;

// The service's campaigns, fetched once for the session on first use; a
// failure holds an error (no banner) until the next session.
class CampaignsController : public NotifierBase {
  Q_OBJECT
 public:
  using State = AsyncValue<QList<Campaign>>;

  explicit CampaignsController(ProviderContainer& container, QObject* parent = nullptr);

  const State& state() const { return state_; }
  void ensureLoaded();

 private:
  QCoro::Task<> load();

  QPointer<ProviderContainer> container_;
  State state_ = State::loading();
  bool started_ = false;
};

}  // namespace tavrune
