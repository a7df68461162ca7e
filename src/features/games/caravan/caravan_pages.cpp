#include "core/router/feature_pages.h"
#include "features/games/caravan/presentation/caravan_page.h"

namespace tavrune {

// No routes: the game opens from its card in a voice channel or from the
// game catalogue.
void registerCaravanPages(const FeaturePages& pages) {
  Q_UNUSED(pages)
  registerCaravanGame();
}

}  // namespace tavrune
