/*
 * Supplies LoadedValue with the campaign list: the data source is read from the container at each
 * fetch, and its call runs inside runGuarded, which gives a Result.
 */
#include "features/store/campaigns/presentation/controllers/campaigns_controller.h"

#include "features/store/campaigns/campaigns_providers.h"
#include "features/store/campaigns/data/campaigns_remote_data_source.h"

namespace tavrune {

CampaignsController::CampaignsController(ProviderContainer& container, QObject* parent)
    : LoadedValue(parent), container_(&container) {}

QCoro::Task<Result<QList<Campaign>>> CampaignsController::fetch() {
  // The QPointer turns null once the container is destroyed; the fetch then answers a failure
  // instead of reading a provider from it.
  if (!container_) co_return Result<QList<Campaign>>(ServerFailure(QString()));
  std::shared_ptr<CampaignsRemoteDataSource> remote = container_->read(campaignsRemoteDataSourceProvider);
  QCoro::Task<Result<QList<Campaign>>> request =
      runGuarded<QList<Campaign>>([remote] { return remote->getCampaigns(); });
  co_return co_await request;
}

}  // namespace tavrune
