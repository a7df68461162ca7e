#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/prefs.h"
#include "core/di/kept_value.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/router/feature_pages.h"
#include "features/admin/moderation/moderation_providers.h"
#include "features/community/channels/presentation/channel_page_ports.h"
#include "features/voice/broadcasts/broadcasts_providers.h"
#include "features/voice/broadcasts/presentation/controllers/broadcast_session.h"
#include "features/voice/broadcasts/presentation/controllers/vods.h"
#include "features/voice/broadcasts/presentation/pages/broadcaster_page.h"
#include "features/voice/broadcasts/presentation/pages/obs_broadcast_page.h"
#include "features/voice/broadcasts/presentation/pages/vods_page.h"
#include "features/voice/broadcasts/presentation/pages/watch_page.h"
#include "features/voice/broadcasts/presentation/views/go_live.h"

namespace tavrune {

// The broadcast pages, and the go-live button and live list of a guild's
// pane, which open them.
void registerBroadcastsPages(const FeaturePages& pages) {
  // The captures hold what push(), back() and standIn() returned, so the builder does not need
  // `pages` once registration is over.
  pages.add(RouteId::Broadcaster, [push = pages.push(), back = pages.back(), standIn = pages.standIn()](
                                      const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::Broadcaster);
    auto* page = new BroadcasterPage(*keptValue(appContainer(), broadcastSessionProvider), AppSettings::premium);
    // The page is also the context object of both connections, so they end when the page is
    // deleted.
    QObject::connect(page, &BroadcasterPage::backRequested, page, back);
    QObject::connect(page, &BroadcasterPage::pushRequested, page, push);
    return page;
  });
  pages.add(RouteId::ObsBroadcast, [push = pages.push(), back = pages.back(), standIn = pages.standIn()](
                                       const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::ObsBroadcast);
    auto* page = new ObsBroadcastPage(*keptValue(appContainer(), broadcastSessionProvider), AppSettings::premium);
    QObject::connect(page, &ObsBroadcastPage::backRequested, page, back);
    QObject::connect(page, &ObsBroadcastPage::pushRequested, page, push);
    return page;
  });
  pages.add(RouteId::Watch, [push = pages.push(), back = pages.back(), standIn = pages.standIn()](
                                const RouteMatch& match) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::Watch);
    // The streamer comes from the matched route, so this page can be opened for one without any
    // state set beforehand. The session is the same object the broadcaster page uses.
    auto* page = new WatchPage(*keptValue(appContainer(), broadcastSessionProvider), match.param(QStringLiteral("streamer")),
                               appContainer().read(moderationControllerProvider));
    QObject::connect(page, &WatchPage::backRequested, page, back);
    QObject::connect(page, &WatchPage::pushRequested, page, push);
    return page;
  });
  pages.add(RouteId::Vods, [back = pages.back(), standIn = pages.standIn()](const RouteMatch& match) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::Vods);
    const QString streamer = match.param(QStringLiteral("streamer"));
    // The provider is chosen by streamer, so two pages for the same one ask for the same list. The
    // last argument is the signed-in user, an empty name when there is none.
    auto* page = new VodsPage(appContainer().read(vodsProvider(streamer)), streamer,
                              Prefs::currentUser().value_or(QString()));
    QObject::connect(page, &VodsPage::backRequested, page, back);
    return page;
  });

  // The two builders are matched to the members by position and have the same signature, so
  // swapping them would still compile and would put each widget in the other's place.
  setBroadcastPaneParts(BroadcastPaneParts{
      [push = pages.push()](QWidget* parent, const QString& guildId) -> QWidget* {
        if (!hasAppContainer()) return nullptr;
        return new GoLiveButton(*keptValue(appContainer(), broadcastSessionProvider), guildId, push, parent);
      },
      [push = pages.push()](QWidget* parent, const QString& guildId) -> QWidget* {
        if (!hasAppContainer()) return nullptr;
        return new LiveSection(appContainer().read(liveBroadcastsProvider(guildId)), push, parent);
      }});
}

}  // namespace tavrune
