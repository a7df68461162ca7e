#include "app/bootstrap.h"

#include "app/error_hooks.h"
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/logging/app_logger.h"
#include "core/platform/native_channel_ptt.h"
#include "core/realtime/gateway_client.h"
#include "core/router/pending_codes.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/session/session_notifier.h"
#include "features/account/auth/auth_providers.h"
#include "features/community/guilds/guilds_providers.h"
#include "shared/desktop/desktop_quit.h"

#include <QApplication>

#include <memory>
#include <stdexcept>

namespace tavrune {

namespace {

// The mark is a setting like any other, whose write waits for the next
// turn of the loop: the process ends first unless it is written here.
QCoro::Task<> markCleanThenLeave(StartupServices::AsyncStep markClean, StartupServices::AsyncStep leave) {
  co_await markClean();
  Prefs::flush();
  co_await leave();
}

QCoro::Task<> markClean(StartupServices::AsyncStep markClean) {
  co_await markClean();
  Prefs::flush();
}

std::optional<QString> nonEmpty(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  return text;
}

// Rejoins the voice room of the previous run after the first successful
// identification of this process; later reconnects are not seen.
void rejoinVoiceOnFirstReady(GatewayClient& gateway, StartupServices::AsyncStep rejoin) {
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(&gateway, &GatewayClient::event, &gateway,
                                 [connection, rejoin](const GwEvent& event) {
                                   if (event.t != QLatin1String("__ready")) return;
                                   QObject::disconnect(*connection);
                                   if (rejoin) runUnawaited(rejoin());
                                 });
}

}  // namespace

QCoro::Task<> bootstrap(StartupServices s) {
  // 1. Every channel and window call below needs the toolkit bound.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    throw std::logic_error("bootstrap needs a QApplication");
  }
  // Read by the router's first redirect only: the link's codes wait there
  // for sign-in, and nothing else of it is ever used.
  LaunchUrl::set(s.launchUrl);

  // 2.
  co_await s.initDesktopShell();

  // 3.
  // Settings changed in this event-loop turn are still waiting for their
  // write; both ways out end the process without another turn.
  // The update quit ends the process without closing any page, so the open
  // drafts are written here rather than by the chat page going away.
  DesktopQuit::onBeforeExit = [mark = s.crashMarkCleanShutdown, leave = s.voiceLeaveForQuit] {
    Prefs::saveSets();
    Prefs::flush();
    return markCleanThenLeave(mark, leave);
  };
  DesktopQuit::onBeforeUpdateQuit = [mark = s.crashMarkCleanShutdown] {
    Prefs::saveSets();
    Prefs::flush();
    return markClean(mark);
  };

  // 4.
  ErrorHooks::install(s.crashReport);

  // 5. A store that fails to open leaves the defaults and no store. The hooks
  // are set either way: without them a sign-out would leave the token in the
  // session providers, the gateway running and the live session open.
  std::shared_ptr<PreferencesStore> store;
  bool prefsLoaded = false;
  try {
    co_await s.prefsInit();
    prefsLoaded = true;
  } catch (...) {
    AppLogger::instance().w(QStringLiteral("Prefs.init failed, continuing with defaults: ") +
                            currentExceptionText());
  }
  Prefs::sessionSyncHook = [sync = s.syncSessionProviders](const QString& user, const QString& token) {
    sync(nonEmpty(user), nonEmpty(token));
  };
  Prefs::stopGatewayHook = s.stopGateway;
  SessionNotifier::onEndLiveSession = s.endLiveSession;
  tokenRefreshHook() = s.applyRefreshedToken;
  if (prefsLoaded) {
    try {
      store = s.prefsStore();
    } catch (...) {
      AppLogger::instance().w(QStringLiteral("Prefs.init failed, continuing with defaults: ") +
                              currentExceptionText());
    }
  }

  // 6 to 9, not awaited.
  runUnawaited(s.crashInit());
  runUnawaited(s.versionCheck());
  runUnawaited(s.initAutoUpdater());
  runUnawaited(s.soundWarmUp());

  // 10 and 11: push-to-talk edges from the native key hook go to voice.
  nativePttListen(s.voiceOnNativePtt);
  if (AppSettings::pttBound()) {
    runUnawaited(nativePttSetBinding(AppSettings::pttKeys, AppSettings::pttMouse.value_or(0)));
  }

  // 12, 13.
  s.keybindsInitNative();
  s.overlayStart();
  s.pointerStart();
  s.installKeyActivityHandler();

  // 14. Without a store the sign-in providers fail when read, as they must.
  auto container = std::make_shared<ProviderContainer>();
  if (store) container->overrideWith(sharedPreferencesProvider, store);
  setAppContainer(container);

  // 15. The stored session fills the providers before it is validated.
  if (store) {
    const auto user = nonEmpty(store->getString(QStringLiteral("curUser")));
    const auto token = nonEmpty(SecureTokenStore::currentToken());
    if (user && token) s.syncSessionProviders(user, token);
  }

  // 16.
  SessionNotifier::onLogoutAnalytics = s.logLogoutAndFlush;
  guildsAnalyticsHook() = s.logAnalyticsEvent;
  runUnawaited(s.analyticsInit([]() -> std::optional<QString> {
    return hasAppContainer() ? currentSessionToken(appContainer()) : std::nullopt;
  }));

  // 17.
  if (s.gateway) rejoinVoiceOnFirstReady(*s.gateway, s.voiceAutoRejoin);

  // 18.
  runUnawaited(s.sessionRestore());

  // 19.
  s.showRoot(container);
  AppLogger::instance().i(QStringLiteral("Start-up done, window ready"));
}

}  // namespace tavrune
