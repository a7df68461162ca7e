#include "core/di/provider_container.h"
#include "core/router/feature_pages.h"
#include "features/community/guilds/presentation/deep_links/channel_deep_link.h"
#include "features/chat/saved/presentation/pages/saved_messages_page.h"

namespace tavrune {

void registerSavedPages(const FeaturePages& pages) {
  pages.add(RouteId::SavedMessages, [standIn = pages.standIn(), back = pages.back()](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::SavedMessages);
    auto* page = new SavedMessagesPage(appContainer(), [](const QString& link) { return openChannelDeepLink(link); });
    QObject::connect(page, &SavedMessagesPage::backRequested, page, back);
    return page;
  });
}

}  // namespace tavrune
