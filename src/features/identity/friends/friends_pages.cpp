/*
 * Registers the builder for the friends route and wires the page's navigation signals to the
 * router's callbacks.
 */
#include "core/di/provider_container.h"
#include "core/router/feature_pages.h"
#include "features/identity/friends/presentation/pages/friends_page.h"

namespace tavrune {

void registerFriendsPages(const FeaturePages& pages) {
  pages.add(RouteId::Friends, [standIn = pages.standIn(), push = pages.push(),
                               back = pages.back()](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::Friends);
    auto* page = new FriendsPage(appContainer());
    QObject::connect(page, &FriendsPage::pushRequested, page, push);
    QObject::connect(page, &FriendsPage::backRequested, page, back);
    return page;
  });
}

}  // namespace tavrune
