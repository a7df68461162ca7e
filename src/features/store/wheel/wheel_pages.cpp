#include "core/di/provider_container.h"
#include "core/router/feature_pages.h"
#include "features/store/wheel/presentation/pages/wheel_page.h"

namespace tavrune {

void registerWheelPages(const FeaturePages& pages) {
  pages.add(RouteId::Wheel, [standIn = pages.standIn(), back = pages.back()](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::Wheel);
    return new WheelPage(appContainer(), back);
  });
}

}  // namespace tavrune
