/*
 * Registers the builders of two routes: the meeting page of a signed-in user and the guest page
 * behind a meeting link. The first checks the code itself and takes the voice session, gateway
 * client and data source from the app container. The second builds its own client and controller
 * on each visit and leaves the code check to that controller. Both hand the page's backRequested
 * signal to the same back callback.
 */
#include "core/app_kernel/l10n.h"
#include "core/di/kept_value.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/network/http_client.h"
#include "core/router/feature_pages.h"
#include "core/router/route_match.h"
#include "core/server/server_config.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/meetings/domain/meeting_code.h"
#include "features/voice/meetings/meetings_providers.h"
#include "features/voice/meetings/presentation/controllers/guest_meeting_controller.h"
#include "features/voice/meetings/presentation/guest_meeting_page/guest_meeting_page.h"
#include "features/voice/meetings/presentation/meeting_host/meeting_room_page.h"
#include "shared/widgets/pane_parts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavrune {

// The page of the meeting the user is in, "/meeting/<code>". A code that is
// not one the service gives out opens nothing but the notice.
void registerMeetingsPages(const FeaturePages& pages) {
  // The callbacks are captured by value, so the builder does not depend on the `pages` reference
  // when it runs. The user name is read when a page is built, not at registration.
  pages.add(RouteId::Meeting, [back = pages.back(), standIn = pages.standIn(),
                               signedIn = pages.session()](const RouteMatch& match) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::Meeting);
    const QString code = match.param(QStringLiteral("code"));
    if (!isMeetingCode(code)) {
      auto* page = new QWidget;
      page->setObjectName(QStringLiteral("meeting_not_found"));
      auto* column = new QVBoxLayout(page);
      column->setContentsMargins(0, 0, 0, 0);
      column->addWidget(pushedPageBar(L10n::t(QStringLiteral("meet_title")), page, back));
      column->addWidget(new QLabel(L10n::t(QStringLiteral("meet_not_found")), page), 1, Qt::AlignCenter);
      return page;
    }
    ProviderContainer& app = appContainer();
    auto* page = new MeetingRoomPage(*keptValue(app, voiceSessionProvider), app.read(meetingsDataSourceProvider),
                                     keptValue(app, gatewayClientProvider), code,
                                     meetingLink(ServerConfig::webBase(), code), signedIn.username());
    QObject::connect(page, &MeetingRoomPage::backRequested, page, back);
    return page;
  });
  // A visitor from the link: no session, a client and a media room of its own.
  pages.add(RouteId::GuestMeeting, [back = pages.back()](const RouteMatch& match) -> QWidget* {
    HttpClientOptions options;
    options.baseUrl = QUrl(ServerConfig::apiBase());
    // Shared ownership lets a request in flight keep the client alive after the page and its
    // controller are gone.
    std::shared_ptr<HttpClient> client(buildSessionlessClient(std::move(options)));
    auto* page = new GuestMeetingPage(std::make_unique<GuestMeetingController>(
        match.param(QStringLiteral("code")), std::move(client), MediaRoomFactory(makeMediaRoom)));
    QObject::connect(page, &GuestMeetingPage::backRequested, page, back);
    return page;
  });
}

}  // namespace tavrune
