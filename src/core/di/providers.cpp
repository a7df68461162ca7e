/*
 * Ties shared objects to a provider container. Most providers hand out process-wide instances
 * through shared pointers that never delete them, while the session token and username get holders
 * of their own. The HTTP client is built from the logger, a token reader and a refresh callback;
 * the last two look up their target when called, so it can change after the client exists.
 */
#include "core/di/providers.h"

#include "core/call/call_service.h"
#include "core/logging/app_logger.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/identity_store.h"
#include "core/network/http_client.h"
#include "core/server/server_config.h"
#include "core/service_status/service_status.h"
#include "core/voice_session/voice_session.h"

namespace tavrune {

namespace {
// The singletons outlive every container; the providers only hand them out.
template <typename T>
std::shared_ptr<T> unowned(T& instance) {
  // The empty deleter matters: with the default one, dropping the last pointer would delete an
  // object the rest of the process still uses.
  return std::shared_ptr<T>(&instance, [](T*) {});
}
}  // namespace

const Provider<AppLogger> loggerProvider("loggerProvider",
                                         [](ProviderRef&) { return unowned(AppLogger::instance()); });

const Provider<SessionValue> sessionTokenProvider("sessionTokenProvider",
                                                  [](ProviderRef&) { return std::make_shared<SessionValue>(); });

const Provider<SessionValue> sessionUsernameProvider("sessionUsernameProvider",
                                                     [](ProviderRef&) { return std::make_shared<SessionValue>(); });

const Provider<ServiceStatus> serviceStatusProvider("serviceStatusProvider",
                                                    [](ProviderRef&) { return unowned(ServiceStatus::instance()); });

const Provider<GatewayClient> gatewayClientProvider("gatewayClientProvider",
                                                    [](ProviderRef&) { return unowned(GatewayClient::instance()); });

const Provider<IdentityStore> identityStoreProvider("identityStoreProvider",
                                                    [](ProviderRef&) { return unowned(IdentityStore::instance()); });

const Provider<VoiceSession> voiceSessionProvider("voiceSessionProvider",
                                                  [](ProviderRef&) { return unowned(VoiceSession::instance()); });

const Provider<CallService> callServiceProvider("callServiceProvider",
                                                [](ProviderRef&) { return unowned(CallService::instance()); });

const Provider<HttpClient> dioProvider("dioProvider", [](ProviderRef& ref) {
  auto logger = ref.watch(loggerProvider);
  // Captured as a pointer because `ref` is only a parameter of this factory, while the reader is
  // called later. The container must therefore outlive any use of the reader.
  ProviderContainer* container = &ref.container();
  // The token is read at the moment of each request, so a sign-in or
  // sign-out applies to the next request without rebuilding the client.
  auto tokenReader = [container]() { return currentSessionToken(*container); };
  // The hook is looked up on each call, so one set after the client was built still takes effect.
  // Calling an empty std::function throws, hence the test.
  auto onRefreshed = [](const QString& token) {
    if (tokenRefreshHook()) tokenRefreshHook()(token);
  };
  return buildDio(tokenReader, onRefreshed, *logger, QUrl(ServerConfig::apiBase()));
});

std::function<void(const QString&)>& tokenRefreshHook() {
  // A function-local static is constructed on first use, so the hook can be set or read during
  // static initialisation of other units too.
  static std::function<void(const QString&)> hook;
  return hook;
}

std::optional<QString> currentSessionToken(ProviderContainer& container) {
  const auto token = container.read(sessionTokenProvider)->value();
  // A signed-out session may hold no value or an empty text; both become nullopt, so callers have
  // one case to test.
  if (!token || token->isEmpty()) return std::nullopt;
  return token;
}

}  // namespace tavrune
