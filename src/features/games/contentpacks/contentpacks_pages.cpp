#include "core/router/feature_pages.h"
#include "features/games/contentpacks/presentation/content_packs_page.h"

namespace tavrune {

void registerContentpacksPages(const FeaturePages& pages) {
  pages.add(RouteId::ContentPacks,
            [back = pages.back()](const RouteMatch&) -> QWidget* { return new ContentPacksPage(back); });
}

}  // namespace tavrune
