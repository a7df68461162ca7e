#include "features/voice/presentation/voice_pages.h"

#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/error/ignore_errors.h"
#include "core/router/router.h"
#include "core/session/session_notifier.h"
#include "core/voice_session/voice_session.h"
#include "features/profile/presentation/profile_dialog.h"
#include "features/shell/presentation/pages/channel_panel.h"
#include "features/shell/presentation/pages/channel_pane.h"
#include "features/voice/presentation/pages/voice_pages/voice_channel_page.h"
#include "features/voice/presentation/views/voice_bar.h"

#include <QPointer>

namespace tavrune {

void installVoicePages(Router& router, SessionNotifier& session) {
  QPointer<Router> r(&router);
  QPointer<SessionNotifier> signedIn(&session);
  setVoicePageFactory([r, signedIn](const VoicePageArgs& args, QWidget* parent) -> QWidget* {
    VoiceChannelPage::Params params;
    params.channelId = args.channelId;
    params.channelName = args.channelName;
    params.guildName = args.guildName;
    params.username = args.username;
    params.token = signedIn ? signedIn->token().value_or(QString()) : QString();
    params.afkChannelId = args.afkChannelId;
    params.afkTimeoutMin = args.afkTimeoutMin;
    params.isStage = args.isStage;
    params.embedded = true;
    const QString guildRoute = QStringLiteral("/channels/") + args.guildId;
    params.onLeave = [r, guildRoute] {
      if (r) r->go(guildRoute);
    };
    GatewayClient* gateway = hasAppContainer() ? appContainer().read(gatewayClientProvider).get() : nullptr;
    auto* page = new VoiceChannelPage(std::move(params), VoiceSession::instance(), gateway, parent);
    QObject::connect(page, &VoiceChannelPage::pushRequested, page, [r](const QString& location) {
      if (r) r->push(location);
    });
    const QString me = args.username;
    QObject::connect(page, &VoiceChannelPage::profileRequested, page,
                     [page, me](const QString& name, const QString& channelId) {
                       if (!hasAppContainer()) return;
                       ignoreErrors(showUserProfile(page, appContainer(), name, me, channelId));
                     });
    return page;
  });
  setVoiceBarFactory([](QWidget* parent, std::function<bool(const QString&)> openRoom) -> QWidget* {
    GatewayClient* gateway = hasAppContainer() ? appContainer().read(gatewayClientProvider).get() : nullptr;
    return new VoiceBar(VoiceSession::instance(), gateway, std::move(openRoom), parent);
  });
}

}  // namespace tavrune
