#include "core/router/feature_pages.h"
#include "features/games/replayviewer/presentation/replays_page.h"

namespace tavrune {

void registerReplayviewerPages(const FeaturePages& pages) {
  pages.add(RouteId::Replays, [back = pages.back()](const RouteMatch&) -> QWidget* { return new ReplaysPage(back); });
}

}  // namespace tavrune
