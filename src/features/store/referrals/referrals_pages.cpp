/*
 * Registers the builder of the referrals route, which makes a new page on each call.
 */
#include "core/di/provider_container.h"
#include "core/router/feature_pages.h"
#include "features/store/referrals/presentation/controllers/referrals_controller.h"
#include "features/store/referrals/presentation/pages/referrals_page.h"
#include "features/store/referrals/referrals_providers.h"

namespace tavrune {

void registerReferralsPages(const FeaturePages& pages) {
  pages.add(RouteId::Referrals, [back = pages.back(), standIn = pages.standIn()](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::Referrals);
    return new ReferralsPage(appContainer().read(referralsControllerProvider), back);
  });
}

}  // namespace tavrune
