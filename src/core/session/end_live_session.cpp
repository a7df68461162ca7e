#include "core/session/end_live_session.h"

#include "core/realtime/gateway_client.h"
#include "core/realtime/identity_store.h"
#include "core/voice_session/voice_session.h"

namespace tavrune {

void endLiveSession() {
  // Not awaited: sign-out must not wait on the media server.
  VoiceSession::instance().leave();
  GatewayClient::instance().stop();
  IdentityStore::instance().clear();
}

}  // namespace tavrune
