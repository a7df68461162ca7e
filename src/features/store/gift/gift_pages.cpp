#include "core/di/provider_container.h"
#include "core/router/feature_pages.h"
#include "features/store/gift/presentation/gift_page.h"

namespace tavrune {

void registerGiftPages(const FeaturePages& pages) {
  pages.add(RouteId::Gift, [standIn = pages.standIn(), back = pages.back()](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::Gift);
    return new GiftPage(appContainer(), back);
  });
}

}  // namespace tavrune
