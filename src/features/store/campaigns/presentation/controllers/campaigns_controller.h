#pragma once

#include "core/di/loaded_value.h"
#include "features/store/campaigns/domain/campaign.h"

#include <QPointer>

namespace tavrune {

// The service's campaigns, fetched once for the session on first use; a
// failure holds an error (no banner) until the next session.
class CampaignsController : public LoadedValue<QList<Campaign>> {
  Q_OBJECT
 public:
  explicit CampaignsController(ProviderContainer& container, QObject* parent = nullptr);

 protected:
  QCoro::Task<Result<QList<Campaign>>> fetch() override;

 private:
  QPointer<ProviderContainer> container_;
};

}  // namespace tavrune
