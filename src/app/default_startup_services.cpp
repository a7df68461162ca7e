#include "app/app_window.h"
#include "app/activity_filters.h"
#include "app/bootstrap.h"
#include "app/error_hooks.h"
#include "app/launch_url_argument.h"
#include "app/page_builders.h"
#include "app/tavrune_app.h"
#include "core/analytics/analytics.h"
#include "core/analytics/analytics_observer.h"
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/crash/crash_reporter.h"
#include "core/keybinds/keybind_dispatcher.h"
#include "core/keybinds/voice_hotkey_actions.h"
#include "core/overlay/desktop_pointer_service.h"
#include "core/overlay/overlay_service.h"
#include "core/overlay/voice_overlay_source.h"
#include "core/realtime/gateway_client.h"
#include "core/router/page_registry.h"
#include "core/router/router.h"
#include "core/session/end_live_session.h"
#include "features/voice/broadcasts/presentation/controllers/broadcast_session.h"
#include "core/session/session_notifier.h"
#include "core/session/session_sync.h"
#include "core/sound/sound_fx.h"
#include "core/sound/sound_player.h"
#include "core/sound/soundboard_fx.h"
#include "core/update/desktop_auto_updater.h"
#include "core/update/platform_updater.h"
#include "core/update/update_checker.h"
#include "core/update/update_state.h"
#include "core/voice_session/voice_session.h"
#include "shared/desktop/after_first_frame.h"
#include "shared/desktop/desktop_quit.h"
#include "shared/desktop/desktop_shell.h"
#include "shared/desktop/key_labels.h"
#include "features/home/settings/presentation/controllers/media_devices_port.h"
#include "shared/screen_share_picker/screen_share_picker.h"
#include "shared/widgets/full_screen_layer.h"
#include "shared/widgets/snack_bar.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <optional>

namespace tavrune {

namespace {

// The focused element is a text editor or lies inside one.
bool typingInApp() {
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w)) return true;
    if (auto* edit = qobject_cast<QTextEdit*>(w)) return !edit->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return !plain->isReadOnly();
  }
  return false;
}

AppLifecycle lifecycleOf(Qt::ApplicationState state) {
  switch (state) {
    case Qt::ApplicationActive:
      return AppLifecycle::Resumed;
    case Qt::ApplicationInactive:
      return AppLifecycle::Inactive;
    case Qt::ApplicationHidden:
      return AppLifecycle::Hidden;
    case Qt::ApplicationSuspended:
      return AppLifecycle::Paused;
  }
  return AppLifecycle::Inactive;
}

void wireLifecycle() {
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [](Qt::ApplicationState state) {
    KeybindDispatcher::instance().setForeground(state == Qt::ApplicationActive);
    Analytics::instance().onLifecycle(lifecycleOf(state));
  });
}

// The hotkeys' screen source picker, over the main window once the root view
// is in it.
QCoro::Task<std::optional<VoiceHotkeyActions::ShareSource>> pickHotkeyShareSource(QPointer<AppWindow> win) {
  if (!win || !win->root()) co_return std::nullopt;
  const std::optional<ScreenShareChoice> choice = co_await pickScreenShare(win);
  if (!choice) co_return std::nullopt;
  VoiceHotkeyActions::ShareSource source;
  source.id = choice->sourceId;
  source.isWindow = choice->isWindow;
  co_return source;
}

void wireVoiceHotkeys(KeybindDispatcher& dispatcher, QPointer<AppWindow> win) {
  VoiceHotkeyActions* actions = installVoiceHotkeys(dispatcher, VoiceSession::instance());
  actions->setSourcePicker([win] { return pickHotkeyShareSource(win); });
  actions->setMessageSink([win](const QString& text) {
    if (win && win->root()) showSnack(win->root(), text);
  });
  // What the session itself has to say (moved, kicked, quality lowered) goes to
  // the same place as the hotkeys' answers.
  VoiceSession::instance().setMessageSink([win](const QString& text) {
    if (win && win->root()) showSnack(win->root(), text);
  });
}

// Devices plugged in or out while the client runs: the voice session moves to
// the saved device when it comes back, and off one that went away.
void wireDeviceHotPlug() {
  watchMediaDevices(qApp, [] { VoiceSession::instance().onDevicesChanged(allMediaStackDevices()); });
}

QCoro::Task<> warmUpSounds() {
  // The first player loads the media module; without it the effects stay silent.
  SoundFx::instance().setPlayer(makeSoundPlayer());
  SoundFx::instance().setPlayerFactory(&makeSoundPlayer);
  SoundboardFx::instance().setPlayerFactory(&makeSoundPlayer);
  // The players' sound effects must go while the application still runs;
  // left to the process's exit they are torn down after it and crash.
  static bool releaseWired = false;
  if (!releaseWired) {
    releaseWired = true;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
      SoundFx::instance().setPlayerFactory({});
      SoundFx::instance().setPlayer(nullptr);
      SoundboardFx::instance().setPlayerFactory({});
    });
  }
  return SoundFx::instance().warmUp();
}

// The one view of the voice session both overlays read; it lives as long as
// the session.
OverlayVoiceSource* overlayVoiceSource() {
  static QPointer<VoiceOverlaySource> source;
  if (!source) source = new VoiceOverlaySource(VoiceSession::instance(), &VoiceSession::instance());
  return source;
}

}  // namespace

StartupServices defaultStartupServices(AppWindow* window) {
  StartupServices s;
  QPointer<AppWindow> win(window);
  s.launchUrl = launchUrlFromArguments(QCoreApplication::arguments());

  s.initDesktopShell = [win]() -> QCoro::Task<> {
    quitForUpdateHook() = [] { runUnawaited(DesktopQuit::quitForUpdate(&DesktopQuit::exitNow)); };
    return DesktopShell::instance().initDesktopShell(win);
  };
  s.prefsInit = [] { return Prefs::init(); };
  s.prefsStore = [] { return Prefs::store(); };
  s.syncSessionProviders = &syncSessionProviders;
  s.stopGateway = [] { GatewayClient::instance().stop(); };
  s.endLiveSession = [] {
    // First, while the old account's token is still the one requests carry.
    BroadcastSession::instance().endForSignOut();
    endLiveSession();
    // A match or player the account opened over the pages goes with it.
    FullScreenLayer::closeAll();
  };
  s.applyRefreshedToken = &applyRefreshedToken;

  s.crashInit = [] { return CrashReporter::instance().init(); };
  s.crashReport = [](QString error, std::optional<QString> stack, QString source) {
    return CrashReporter::instance().report(std::move(error), std::move(stack), std::move(source));
  };
  s.crashMarkCleanShutdown = [] { return CrashReporter::instance().markCleanShutdown(); };
  s.versionCheck = [] { return UpdateChecker::instance().check(); };
  s.initAutoUpdater = [] {
    // A refused installer is deleted and never started; the user hears why
    // the update did not happen.
    QObject::connect(&PlatformUpdater::instance(), &PlatformUpdater::installerRejected, qApp, [] {
      runUnawaited(DesktopShell::instance().desktopNotify(t(QStringLiteral("update_rejected_title")),
                                                          t(QStringLiteral("update_rejected_msg"))));
    });
    return initDesktopAutoUpdater();
  };
  s.soundWarmUp = [win] {
    // The effects open the audio system: after the first frame, which shows
    // no sound. Nothing plays before it.
    afterFirstFrame(win, [] { runUnawaited(warmUpSounds()); });
    return []() -> QCoro::Task<> { co_return; }();
  };

  s.voiceOnNativePtt = [](bool down) { VoiceSession::instance().onNativePtt(down); };
  s.voiceLeaveForQuit = [] { return VoiceSession::instance().leaveForQuit(); };
  s.voiceAutoRejoin = [] { return VoiceSession::instance().autoRejoinAfterRestart(); };

  s.keybindsInitNative = [win] {
    AppSettings::keyLabelLookup = &logicalKeyLabel;
    auto& dispatcher = KeybindDispatcher::instance();
    dispatcher.typingInApp = &typingInApp;
    static bool hooksWired = false;
    if (!hooksWired) {
      hooksWired = true;
      wireLifecycle();
      if (win) {
        new WindowLifecycleFilter(win, [](WindowLifecycleFilter::Change change) {
          Analytics::instance().onLifecycle(change == WindowLifecycleFilter::Change::Hidden ? AppLifecycle::Hidden
                                                                                             : AppLifecycle::Resumed);
        }, win);
      }
      wireVoiceHotkeys(dispatcher, win);
      // Watching the devices opens the audio system: after the first frame.
      afterFirstFrame(win, &wireDeviceHotPlug);
    }
    dispatcher.initNative();
  };
  s.overlayStart = [] {
    OverlayService::instance().setVoiceSource(overlayVoiceSource());
    OverlayService::instance().start();
  };
  s.pointerStart = [] {
    DesktopPointerService::instance().setVoiceSource(overlayVoiceSource());
    DesktopPointerService::instance().start();
  };
  s.installKeyActivityHandler = [] { qApp->installEventFilter(new KeyActivityFilter(qApp)); };

  s.analyticsInit = [](StartupServices::TokenGetter getter) { return Analytics::instance().init(std::move(getter)); };
  s.logLogoutAndFlush = [] {
    Analytics::instance().log(QStringLiteral("logout"));
    runUnawaited(Analytics::instance().flush());
  };
  s.logAnalyticsEvent = [](const QString& name) { Analytics::instance().log(name); };
  s.gateway = &GatewayClient::instance();
  s.sessionRestore = [] { return session().restore(); };
  s.showRoot = [win](std::shared_ptr<ProviderContainer>) {
    if (!win) return;
    registerAppPages(PageRegistry::instance(), appRouter(), session());
    static auto* screenViews = new AnalyticsRouteObserver(
        appRouter(), [](const QString& name, const std::optional<QVariantMap>& params) {
          Analytics::instance().log(name, params);
        },
        qApp);
    Q_UNUSED(screenViews);
    win->setRoot(new TavruneApp(appRouter(), PageRegistry::instance()));
    win->show();
  };
  return s;
}

}  // namespace tavrune
