/*
 * Registers the builder of the store page; it captures the navigation callbacks by value, since it
 * runs later, when the route is opened.
 */
#include "core/di/provider_container.h"
#include "core/router/feature_pages.h"
#include "features/store/cosmetics/presentation/pages/store_page.h"

namespace tavrune {

void registerCosmeticsPages(const FeaturePages& pages) {
  pages.add(RouteId::Store, [standIn = pages.standIn(), back = pages.back(), push = pages.push(),
                             session = pages.session(), built = pages.pageBuilt()](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::Store);
    std::function<void()> premium;
    // Without a `built` check the premium page counts as built; if the check says no, StorePage
    // gets an empty callback.
    if (!built || built(QStringLiteral("/premium"))) premium = [push] { push(QStringLiteral("/premium")); };
    return new StorePage(appContainer(), session.username(), back, premium);
  });
}

}  // namespace tavrune
