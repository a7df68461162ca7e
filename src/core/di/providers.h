#pragma once

#include "core/di/provider_container.h"

#include <QString>

#include <functional>
#include <optional>

namespace tavrune {

class AppLogger;
class CallService;
class GatewayClient;
class HttpClient;
class IdentityStore;
class ServiceStatus;
class VoiceSession;

using SessionValue = ValueNotifier<std::optional<QString>>;

// The core providers; all live as long as the container.
extern const Provider<AppLogger> loggerProvider;
extern const Provider<HttpClient> dioProvider;
// Written only by syncSessionProviders.
extern const Provider<SessionValue> sessionTokenProvider;
extern const Provider<SessionValue> sessionUsernameProvider;
extern const Provider<ServiceStatus> serviceStatusProvider;
// The process-wide single instances; the providers only hand them out.
extern const Provider<GatewayClient> gatewayClientProvider;
extern const Provider<IdentityStore> identityStoreProvider;
extern const Provider<VoiceSession> voiceSessionProvider;
extern const Provider<CallService> callServiceProvider;

// Set by start-up; the HTTP client's refreshed-token callback calls it when set.
std::function<void(const QString&)>& tokenRefreshHook();

// The session token the container holds right now (none or non-empty).
std::optional<QString> currentSessionToken(ProviderContainer& container);

}  // namespace tavrune
