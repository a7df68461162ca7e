/*
 * Carries the session's user and token to the parts that use them. syncSessionProviders() pushes
 * given values into the container and switches the call service to match, while
 * applyRefreshedToken() writes a new token to the stored session.
 */
#include "core/session/session_sync.h"

#include "core/app_kernel/prefs.h"
#include "core/call/call_service.h"
#include "core/di/kept_value.h"
#include "core/di/providers.h"
#include "core/realtime/gateway_client.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/voice_session/voice_session.h"

namespace tavrune {

namespace {

std::optional<QString> nonEmptyText(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  return text;
}

}  // namespace

void syncSessionProviders(const std::optional<QString>& username, const std::optional<QString>& token) {
  if (!hasAppContainer()) return;
  ProviderContainer& container = appContainer();
  const auto liveToken = nonEmptyText(token);
  // Both providers are set before the call service is attached or detached, so it finds the
  // container already holding the new session.
  container.read(sessionTokenProvider)->set(liveToken);
  container.read(sessionUsernameProvider)->set(nonEmptyText(username));
  auto calls = container.read(callServiceProvider);
  // The token alone decides; an empty user name does not detach the call service.
  if (liveToken) {
    calls->attach(container.read(dioProvider), *keptValue(container, gatewayClientProvider),
                  *keptValue(container, voiceSessionProvider));
  } else {
    calls->detach();
  }
}

void applyRefreshedToken(const QString& token) {
  if (token.isEmpty() || token == SecureTokenStore::currentToken()) return;
  const std::optional<QString> user = Prefs::currentUser();
  // Without a current user the token is dropped, so a reply arriving after the user was cleared
  // does not store a session again.
  if (!user || user->isEmpty()) return;
  Prefs::saveSession(*user, token);
}

}  // namespace tavrune
