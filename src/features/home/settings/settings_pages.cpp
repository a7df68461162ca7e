#include "core/app_kernel/prefs.h"
#include "core/di/provider_container.h"
#include "core/router/feature_pages.h"
#include "features/home/settings/presentation/pages/settings_page.h"

namespace tavrune {

void registerSettingsPages(const FeaturePages& pages) {
  pages.add(RouteId::Settings, [session = pages.session(), standIn = pages.standIn(), push = pages.push(),
                                back = pages.back()](const RouteMatch&) -> QWidget* {
    // The page reads its sections' services from the provider container;
    // a frame started without one (as in some tests) keeps the plain page.
    if (!hasAppContainer()) return standIn(RouteId::Settings);
    // The session's token, and the user name as the preferences hold it.
    auto* page = new SettingsPage(session.optionalToken(), Prefs::currentUser(), appContainer());
    QObject::connect(page, &SettingsPage::backRequested, page, back);
    QObject::connect(page, &SettingsPage::pushRequested, page, push);
    return page;
  });
}

}  // namespace tavrune
