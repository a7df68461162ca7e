/*
 * Hooks the voice widgets into the app: three builders are handed over through setters, and one
 * goes into the route table for VoiceRoom. Nothing is built at registration; each lambda keeps its
 * own captures of the navigation callbacks and the session, and makes its widget when it is
 * called. The widgets from these builders all work on the one VoiceSession instance, or on the
 * session passed in for a game. What a page or the bar asks for comes back as signals, connected
 * here to push, back or front, so the widgets need no knowledge of the router.
 */
#include "core/di/provider_container.h"
#include "core/di/kept_value.h"
#include "core/di/providers.h"
#include "core/error/ignore_errors.h"
#include "core/router/feature_pages.h"
#include "core/voice_session/voice_session.h"
#include "features/community/channels/presentation/channel_page_ports.h"
#include "features/social/profile/presentation/profile_dialog.h"
#include "features/voice/voice/presentation/overlay/game_voice_overlay.h"
#include "features/voice/voice/presentation/pages/voice_channel_page.h"
#include "features/voice/voice/presentation/pages/voice_room_page.h"
#include "features/voice/voice/presentation/views/voice_bar.h"
#include "shared/game_ui/stand_alone_game_frame.h"
#include "shared/responsive/responsive_context.h"

namespace tavrune {

// The voice channel page of the channel pane, with its way back to the guild
// and the profile card, the voice bar of the channel panel, and the voice
// room around a match's game page.
void registerVoicePages(const FeaturePages& pages) {
  setVoicePageFactory([go = pages.go(), push = pages.push(), signedIn = pages.session()](const VoicePageArgs& args,
                                                                                          QWidget* parent) -> QWidget* {
    VoiceChannelPage::Params params;
    params.channelId = args.channelId;
    params.channelName = args.channelName;
    params.guildName = args.guildName;
    params.username = args.username;
    // Read when the page is built, not at registration, so the token is the one the session gives
    // at that moment.
    params.token = signedIn.token();
    params.afkChannelId = args.afkChannelId;
    params.afkTimeoutMin = args.afkTimeoutMin;
    params.isStage = args.isStage;
    params.embedded = true;
    const QString guildRoute = QStringLiteral("/channels/") + args.guildId;
    // `args` is a reference that need only last for this call, so the callback holds its own copy
    // of the route. A guildId of "42" makes leaving go to "/channels/42".
    params.onLeave = [go, guildRoute] { go(guildRoute); };
    // Without an app container the page is still built, with a null gateway.
    GatewayClient* gateway = hasAppContainer() ? keptValue(appContainer(), gatewayClientProvider) : nullptr;
    auto* page = new VoiceChannelPage(std::move(params), VoiceSession::instance(), gateway, parent);
    QObject::connect(page, &VoiceChannelPage::pushRequested, page, push);
    const QString me = args.username;
    // `page` is also the context object: the connection ends when the page is destroyed, so the
    // raw pointer captured by the lambda is not used after that.
    QObject::connect(page, &VoiceChannelPage::profileRequested, page,
                     [page, me](const QString& name, const QString& channelId) {
                       // Asked again at click time, because the page can be built without a
                       // container and the call below needs one.
                       if (!hasAppContainer()) return;
                       ignoreErrors(showUserProfile(page, appContainer(), name, me, channelId));
                     });
    return page;
  });
  setVoiceBarFactory([push = pages.push(), front = pages.front()](QWidget* parent,
                                                                  std::function<bool(const QString&)> openRoom) -> QWidget* {
    GatewayClient* gateway = hasAppContainer() ? keptValue(appContainer(), gatewayClientProvider) : nullptr;
    auto* bar = new VoiceBar(VoiceSession::instance(), gateway, std::move(openRoom), parent);
    QObject::connect(bar, &VoiceBar::pushRequested, bar, push);
    QObject::connect(bar, &VoiceBar::frontRequested, bar, front);
    return bar;
  });
  // A match's game page, shown on its own, has the voice room around it.
  setStandAloneGameFrame([signedIn = pages.session()](VoiceSession& session, QWidget* game, QWidget* context) -> QWidget* {
    GameVoiceOverlay::Params params;
    params.sessionToken = signedIn.token();
    params.gateway = hasAppContainer() ? keptValue(appContainer(), gatewayClientProvider) : nullptr;
    // Measured once from `context`, while the overlay is being built; the value is handed over as
    // a plain flag.
    params.compact = ResponsiveContext(context).isCompact();
    return new GameVoiceOverlay(session, game, std::move(params));
  });
  // The room no frame holds (a call's), or opened from above another page.
  pages.add(RouteId::VoiceRoom, [signedIn = pages.session(), push = pages.push(),
                                 back = pages.back()](const RouteMatch& match) -> QWidget* {
    GatewayClient* gateway = hasAppContainer() ? keptValue(appContainer(), gatewayClientProvider) : nullptr;
    auto* page = new VoiceRoomPage(match.param(QStringLiteral("channelId")), signedIn.token(),
                                   VoiceSession::instance(), gateway);
    QObject::connect(page, &VoiceRoomPage::backRequested, page, back);
    QObject::connect(page, &VoiceRoomPage::pushRequested, page, push);
    // The route supplies only the channel id, so the user's own name comes from the session, not
    // from page arguments as above.
    const QString me = signedIn.username();
    QObject::connect(page, &VoiceRoomPage::profileRequested, page,
                     [page, me](const QString& name, const QString& channelId) {
                       if (!hasAppContainer()) return;
                       ignoreErrors(showUserProfile(page, appContainer(), name, me, channelId));
                     });
    return page;
  });
}

}  // namespace tavrune
