/*
 * Registers the season pass route: each build makes a new SeasonPassPage on the app container, or
 * returns what standIn gives when there is no container.
 */
#include "core/di/provider_container.h"
#include "core/router/feature_pages.h"
#include "features/store/seasonpass/presentation/pages/season_pass_page.h"

namespace tavrune {

void registerSeasonpassPages(const FeaturePages& pages) {
  pages.add(RouteId::SeasonPass, [standIn = pages.standIn(), back = pages.back()](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::SeasonPass);
    return new SeasonPassPage(appContainer(), back);
  });
}

}  // namespace tavrune
