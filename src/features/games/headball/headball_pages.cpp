#include "core/router/feature_pages.h"
#include "features/games/headball/presentation/headball_entry.h"

namespace tavrune {

// No routes: the game opens from its card in a voice channel or from the
// game catalogue.
void registerHeadballPages(const FeaturePages& pages) {
  Q_UNUSED(pages)
  registerHeadballEntry();
}

}  // namespace tavrune
