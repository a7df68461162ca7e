#include "core/router/feature_pages.h"
#include "features/games/solo/presentation/solo_hub_page.h"

namespace tavrune {

void registerSoloPages(const FeaturePages& pages) {
  pages.add(RouteId::SoloHub, [back = pages.back()](const RouteMatch&) -> QWidget* { return new SoloHubPage(back); });
}

}  // namespace tavrune
