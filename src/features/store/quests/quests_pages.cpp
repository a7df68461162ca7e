/*
 * Ties the quests route to a builder that reads both controllers from the app container on each
 * call and hands them to a new page.
 */
#include "core/di/provider_container.h"
#include "core/router/feature_pages.h"
#include "features/store/quests/presentation/pages/quests_page.h"
#include "features/store/quests/quests_providers.h"
#include "features/store/referrals/referrals_providers.h"

namespace tavrune {

void registerQuestsPages(const FeaturePages& pages) {
  pages.add(RouteId::Quests, [standIn = pages.standIn(), back = pages.back(), push = pages.push(),
                              built = pages.pageBuilt()](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::Quests);
    std::function<void(const QString&)> premium;
    // With no `built` check the premium page counts as present; when the check says no, `premium`
    // stays an empty function.
    if (!built || built(QStringLiteral("/premium"))) premium = push;
    ProviderContainer& container = appContainer();
    return new QuestsPage(container.read(questsControllerProvider), container.read(referralsControllerProvider), back,
                          premium);
  });
}

}  // namespace tavrune
