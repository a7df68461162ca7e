/*
 * Turns the list answered by "/campaigns" into Campaign values, in the answer's order; a failed
 * request throws out of the co_await, so no partial list is returned.
 */
#include "features/store/campaigns/data/campaigns_remote_data_source.h"

#include "core/network/shared_client_requests.h"

namespace tavrune {

QCoro::Task<QList<Campaign>> CampaignsRemoteDataSource::getCampaigns() {
  QCoro::Task<QList<QJsonObject>> request = dioGetList(client_, QStringLiteral("/campaigns"), QStringLiteral("campaigns"));
  const QList<QJsonObject> items = co_await request;
  QList<Campaign> campaigns;
  for (const QJsonObject& item : items) campaigns.append(Campaign::fromJson(item));
  co_return campaigns;
}

}  // namespace tavrune
