#pragma once

#include "features/store/campaigns/domain/campaign.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// GET "/campaigns": the list under "campaigns"; throws ServerException /
// NetworkException.
class CampaignsRemoteDataSource {
 public:
  explicit CampaignsRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}
  QCoro::Task<QList<Campaign>> getCampaigns();

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
