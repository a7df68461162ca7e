#include "core/di/provider_container.h"
#include "core/router/feature_pages.h"
#include "features/store/wrapped/presentation/controllers/wrapped_card_controller.h"
#include "features/store/wrapped/presentation/pages/wrapped_page.h"
#include "features/store/wrapped/wrapped_providers.h"

namespace tavrune {

void registerWrappedPages(const FeaturePages& pages) {
  pages.add(RouteId::Wrapped, [back = pages.back(), standIn = pages.standIn()](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::Wrapped);
    return new WrappedPage(appContainer().read(wrappedCardProvider), back);
  });
}

}  // namespace tavrune
