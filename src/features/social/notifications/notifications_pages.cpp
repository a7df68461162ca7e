#include "core/di/provider_container.h"
#include "core/router/feature_pages.h"
#include "features/community/guilds/presentation/deep_links/channel_deep_link.h"
#include "features/social/notifications/presentation/pages/notifications_page.h"

namespace tavrune {

void registerNotificationsPages(const FeaturePages& pages) {
  pages.add(RouteId::Notifications, [standIn = pages.standIn(), back = pages.back()](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::Notifications);
    auto* page = new NotificationsPage(appContainer(), [](const QString& link) { return openChannelDeepLink(link); });
    QObject::connect(page, &NotificationsPage::backRequested, page, back);
    return page;
  });
}

}  // namespace tavrune
