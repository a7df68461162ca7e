#include "features/store/campaigns/presentation/controllers/campaigns_controller.h"

#include "core/error/result.h"
#include "features/store/campaigns/campaigns_providers.h"
#include "features/store/campaigns/data/campaigns_remote_data_source.h"

namespace tavrune {

CampaignsController::CampaignsController(ProviderContainer& container, QObject* parent)
    : NotifierBase(parent), container_(&container) {}

void CampaignsController::ensureLoaded() {
  if (started_ || !container_) return;
  started_ = true;
  load();
}

QCoro::Task<> CampaignsController::load() {
  QPointer<CampaignsController> self(this);
  std::shared_ptr<CampaignsRemoteDataSource> remote = container_->read(campaignsRemoteDataSourceProvider);
  QCoro::Task<Result<QList<Campaign>>> request =
      runGuarded<QList<Campaign>>([remote] { return remote->getCampaigns(); });
  Result<QList<Campaign>> result = co_await request;
  if (!self) co_return;
  self->state_ = result.isLeft() ? State::error(result.failure().message) : State::data(result.value());
  Q_EMIT self->changed();
}

}  // namespace tavrune
