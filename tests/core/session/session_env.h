/*
 * Sets up and clears the process-wide state that session code touches: service addresses, app
 * container, static hooks, pending codes and launch URL. Tests derive from SessionEnv, seed a
 * session with storeSession, and read back through the provider helpers what the session code
 * published. Hooks start out unset, so a test that expects a session to reach the providers has to
 * wire them first.
 */
#pragma once

#include "core/app_kernel/prefs.h"
#include "core/call/call_service.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/realtime/gateway_client.h"
#include "core/router/pending_codes.h"
#include "core/server/server_config.h"
#include "core/session/end_live_session.h"
#include "core/session/session_notifier.h"
#include "core/session/session_sync.h"
#include "core/time/clock.h"

#include "core/app_kernel/settings_test_fixture.h"
#include "support/fake_service.h"
#include "support/test_async.h"

#include <memory>

namespace tavrune::testing {

// Settings reset, a stand-in service as the API base, an app container whose
// real shared client talks to it, and a virtual clock for every timer.
class SessionEnv : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // Taken before the change below, so TearDown can put back exactly what was there.
    savedAddresses_ = ServerConfig::addresses();
    ServiceAddresses addresses = savedAddresses_;
    addresses.apiBase = service.baseUrl();
    ServerConfig::setAddresses(addresses);
    resetAppContainerForTests();
    container = std::make_shared<ProviderContainer>();
    setAppContainer(container);
    resetHooks();
    PendingInvite::resetForTesting();
    PendingReferral::resetForTesting();
    PendingGuestLink::resetForTesting();
    LaunchUrl::set(QUrl());
  }

  void TearDown() override {
    // CallService is a process-wide singleton that outlives the test, so it is detached while the
    // container and the service still exist.
    CallService::instance().detach();
    resetHooks();
    resetAppContainerForTests();
    ServerConfig::setAddresses(savedAddresses_);
    PendingInvite::resetForTesting();
    PendingReferral::resetForTesting();
    PendingGuestLink::resetForTesting();
    SettingsTest::TearDown();
  }

  // The hooks start-up sets after the settings store opened.
  void wireHooksLikeStartUp() {
    Prefs::sessionSyncHook = [](const QString& user, const QString& token) { syncSessionProviders(user, token); };
    Prefs::stopGatewayHook = [] { GatewayClient::instance().stop(); };
    tokenRefreshHook() = applyRefreshedToken;
  }

  // Prefs over an in-memory store, with "curUser" and the current token set
  // when given.
  void storeSession(const QString& user, const QString& token) {
    QJsonObject values;
    if (!user.isEmpty()) values.insert(QStringLiteral("curUser"), user);
    initWith(values);
    // A token without a user is saved under "someone", which gives a stored token with no
    // "curUser". With an empty token nothing is remembered.
    if (!token.isEmpty()) SecureTokenStore::remember(user.isEmpty() ? QStringLiteral("someone") : user, token);
  }

  std::optional<QString> providerToken() { return container->read(sessionTokenProvider)->value(); }
  std::optional<QString> providerUser() { return container->read(sessionUsernameProvider)->value(); }

  // Members are destroyed in reverse order, so the container goes first, then the service, and the
  // clock after both.
  ScopedVirtualClock clock;
  FakeService service;
  std::shared_ptr<ProviderContainer> container;

 private:
  // The hooks are static and may hold lambdas that capture a test's locals by reference, so they
  // must not survive the test.
  static void resetHooks() {
    SessionNotifier::resetHooksForTesting();
    tokenRefreshHook() = nullptr;
    Prefs::sessionSyncHook = nullptr;
    Prefs::stopGatewayHook = nullptr;
  }

  ServiceAddresses savedAddresses_;
};

}  // namespace tavrune::testing
