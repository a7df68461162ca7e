#include "core/call/call_service.h"
#include "core/di/kept_value.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/error/ignore_errors.h"
#include "core/router/feature_pages.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/calls/presentation/pages/call_page.h"
#include "features/social/profile/presentation/profile_dialog.h"

namespace tavrune {

// The page of the running call, opened over whatever page the user is on
// whenever a call is entered (started from a conversation or taken from the
// ringing banner).
void registerCallsPages(const FeaturePages& pages) {
  pages.add(RouteId::Call, [push = pages.push(), back = pages.back(),
                            signedIn = pages.session()](const RouteMatch&) -> QWidget* {
    CallService& calls = hasAppContainer() ? *keptValue(appContainer(), callServiceProvider) : CallService::instance();
    VoiceSession& voice = hasAppContainer() ? *keptValue(appContainer(), voiceSessionProvider) : VoiceSession::instance();
    auto* page = new CallPage(voice, calls, nullptr);
    QObject::connect(page, &CallPage::backRequested, page, back);
    QObject::connect(page, &CallPage::pushRequested, page, push);
    const QString me = signedIn.username();
    QObject::connect(page, &CallPage::profileRequested, page, [page, me](const QString& name) {
      if (hasAppContainer()) ignoreErrors(showUserProfile(page, appContainer(), name, me));
    });
    return page;
  });
  // One follower for the frame of the latest registration.
  static QMetaObject::Connection follower;
  QObject::disconnect(follower);
  auto shown = std::make_shared<QString>();
  follower = QObject::connect(&CallService::instance(), &CallService::changed, &CallService::instance(),
                              [push = pages.push(), shown] {
                                const std::optional<DirectCall>& active = CallService::instance().active();
                                if (!active) {
                                  shown->clear();
                                  return;
                                }
                                if (*shown == active->id) return;
                                *shown = active->id;
                                push(QStringLiteral("/call"));
                              });
}

}  // namespace tavrune
