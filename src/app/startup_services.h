#pragma once

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace tavrune {

class GatewayClient;
class PreferencesStore;
class ProviderContainer;

// Everything start-up calls, one slot per service operation, so the order
// of the steps can be observed with fakes. defaultStartupServices() binds
// each slot to the process-wide service.
struct StartupServices {
  using AsyncStep = std::function<QCoro::Task<>()>;
  using TokenGetter = std::function<std::optional<QString>()>;

  // The link the process was launched with (its "invite" and "ref" are kept
  // until after sign-in); empty when there was none.
  QUrl launchUrl;
  // 2: the window and tray of the desktop shell.
  AsyncStep initDesktopShell;
  // 5: the settings store.
  AsyncStep prefsInit;
  std::function<std::shared_ptr<PreferencesStore>()> prefsStore;
  // The targets of the four hooks of step 5.
  std::function<void(const std::optional<QString>& user, const std::optional<QString>& token)> syncSessionProviders;
  std::function<void()> stopGateway;
  std::function<void()> endLiveSession;
  std::function<void(const QString& token)> applyRefreshedToken;
  // 6, the error hooks and both quit hooks.
  AsyncStep crashInit;
  std::function<QCoro::Task<>(QString error, std::optional<QString> stack, QString source)> crashReport;
  AsyncStep crashMarkCleanShutdown;
  // 7, 8, 9.
  AsyncStep versionCheck;
  AsyncStep initAutoUpdater;
  AsyncStep soundWarmUp;
  // 10 and the quit and rejoin steps: the voice session.
  std::function<void(bool down)> voiceOnNativePtt;
  AsyncStep voiceLeaveForQuit;
  AsyncStep voiceAutoRejoin;
  // 12.
  std::function<void()> keybindsInitNative;
  std::function<void()> overlayStart;
  std::function<void()> pointerStart;
  // 13: the key-down handler that marks activity.
  std::function<void()> installKeyActivityHandler;
  // 16, and the analytics events of the session and the guild list.
  std::function<QCoro::Task<>(TokenGetter)> analyticsInit;
  std::function<void()> logLogoutAndFlush;
  std::function<void(const QString& name)> logAnalyticsEvent;
  // 17.
  GatewayClient* gateway = nullptr;
  // 18.
  AsyncStep sessionRestore;
  // 19: shows the root view over the container.
  std::function<void(std::shared_ptr<ProviderContainer>)> showRoot;
};

}  // namespace tavrune
