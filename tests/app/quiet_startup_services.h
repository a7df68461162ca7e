#pragma once

#include "app/startup_services.h"

#include <memory>

namespace tavrune::testing {

// Start-up services that do nothing, for tests that care about a few slots
// only and replace those.
inline StartupServices quietStartupServices() {
  StartupServices s;
  // Shared by the slots that take nothing and return a task. The co_return makes it a coroutine,
  // so whoever awaits it gets a task that ends at once without a result.
  auto done = []() -> QCoro::Task<> { co_return; };
  s.initDesktopShell = done;
  s.prefsInit = done;
  // Hands out a null pointer: a test whose code reads or writes preferences through this slot has
  // to replace it.
  s.prefsStore = [] { return std::shared_ptr<PreferencesStore>(); };
  s.syncSessionProviders = [](const std::optional<QString>&, const std::optional<QString>&) {};
  s.stopGateway = [] {};
  s.endLiveSession = [] {};
  s.applyRefreshedToken = [](const QString&) {};
  s.crashInit = done;
  s.crashReport = [](QString, std::optional<QString>, QString) -> QCoro::Task<> { co_return; };
  s.crashMarkCleanShutdown = done;
  s.versionCheck = done;
  s.initAutoUpdater = done;
  s.soundWarmUp = done;
  s.voiceOnNativePtt = [](bool) {};
  s.voiceLeaveForQuit = done;
  s.voiceAutoRejoin = done;
  s.keybindsInitNative = [] {};
  s.overlayStart = [] {};
  s.pointerStart = [] {};
  s.installKeyActivityHandler = [] {};
  s.analyticsInit = [](StartupServices::TokenGetter) -> QCoro::Task<> { co_return; };
  s.logLogoutAndFlush = [] {};
  s.logAnalyticsEvent = [](const QString&) {};
  s.sessionRestore = done;
  s.showRoot = [](std::shared_ptr<ProviderContainer>) {};
  return s;
}

}  // namespace tavrune::testing
