/*
 * Checks that the core providers hand out the process-wide singletons instead of objects made by a
 * container, and that applying the service addresses passes the API base on to the gateway. The
 * singletons keep their state between tests, so the test that changes an address puts the old one
 * back.
 */
#include "core/call/call_service.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/identity_store.h"
#include "core/server/server_config.h"
#include "core/server/service_addresses_apply.h"
#include "core/voice_session/voice_session.h"

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

// Compares addresses, not contents. The repeated read covers a container's own caching, and the
// second container shows that the instance is not made per container.
template <typename T>
void expectHandsOutTheInstance(const Provider<T>& provider, T& instance) {
  SCOPED_TRACE(provider.name().toStdString());
  ProviderContainer first;
  ProviderContainer second;
  EXPECT_EQ(first.read(provider).get(), &instance);
  EXPECT_EQ(first.read(provider).get(), &instance);
  EXPECT_EQ(second.read(provider).get(), &instance);
}

TEST(CoreSingletonProviders, EveryProviderHandsOutTheProcessInstance) {
  expectHandsOutTheInstance(gatewayClientProvider, GatewayClient::instance());
  expectHandsOutTheInstance(identityStoreProvider, IdentityStore::instance());
  expectHandsOutTheInstance(voiceSessionProvider, VoiceSession::instance());
  expectHandsOutTheInstance(callServiceProvider, CallService::instance());
}

TEST(CoreSingletonProviders, TheInstancesOutliveTheContainer) {
  {
    // The inner scope destroys the container before the instance is used again.
    ProviderContainer container;
    container.read(voiceSessionProvider);
  }
  // Still usable: the container never owned it.
  EXPECT_TRUE(VoiceSession::instance().channelId().isEmpty());
}

TEST(ServiceAddressesApply, TheGatewayTakesTheConfiguredApiBase) {
  const ServiceAddresses saved = ServerConfig::addresses();
  const QString savedGateway = GatewayClient::instance().apiBaseUrl();
  ServiceAddresses addresses = saved;
  addresses.apiBase = QStringLiteral("https://api.example.test:8443");
  ServerConfig::setAddresses(addresses);

  applyServiceAddresses();

  EXPECT_EQ(GatewayClient::instance().apiBaseUrl(), QStringLiteral("https://api.example.test:8443"));
  // The configuration and the gateway hold the base separately, so both are restored. The check
  // above is an EXPECT, so these lines run even if it fails.
  ServerConfig::setAddresses(saved);
  GatewayClient::instance().setApiBaseUrl(savedGateway);
}

}  // namespace
