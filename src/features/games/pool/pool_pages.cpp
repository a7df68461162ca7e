#include "core/router/feature_pages.h"
#include "features/games/pool/presentation/pool_entry.h"

namespace tavrune {

// No routes: the game opens from its card in a voice channel or from the
// game catalogue.
void registerPoolPages(const FeaturePages& pages) {
  Q_UNUSED(pages)
  registerPoolEntry();
}

}  // namespace tavrune
