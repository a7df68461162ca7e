#include "core/app_kernel/app_settings.h"
#include "core/di/provider_container.h"
#include "core/router/feature_pages.h"
#include "features/store/billing/billing_providers.h"
#include "features/store/billing/presentation/controllers/billing_controller.h"
#include "features/store/billing/presentation/pages/premium_page.h"

namespace tavrune {

void registerBillingPages(const FeaturePages& pages) {
  // The page follows the user's flag as "/me" gave it; callers' "active"
  // in the query is their own idea of it and is not read.
  pages.add(RouteId::Premium, [back = pages.back(), standIn = pages.standIn()](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::Premium);
    return new PremiumPage(AppSettings::premium, appContainer().read(billingControllerProvider), back);
  });
}

}  // namespace tavrune
