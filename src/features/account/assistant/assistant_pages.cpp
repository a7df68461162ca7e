#include "core/di/provider_container.h"
#include "core/router/feature_pages.h"
#include "features/account/assistant/presentation/ai_page.h"

namespace tavrune {

void registerAssistantPages(const FeaturePages& pages) {
  pages.add(RouteId::Ai, [back = pages.back(), standIn = pages.standIn()](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::Ai);
    auto* page = new AiPage();
    QObject::connect(page, &AiPage::backRequested, page, back);
    return page;
  });
}

}  // namespace tavrune
