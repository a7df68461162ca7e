#include "core/session/end_live_session.h"

#include "core/game_slot/channel_game_slot.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/identity_store.h"
#include "core/voice_session/voice_session.h"

namespace tavrune {

void endLiveSession() {
  VoiceSession& voice = VoiceSession::instance();
  // The account's own game stops for everyone, as its host leaving would,
  // while its token is still the one requests carry; the next account finds
  // the channel free. Not awaited: sign-out must not wait on the service.
  if (voice.amGameHost()) {
    QCoro::Task<bool> stopping = voice.stopActivity();
    Q_UNUSED(stopping)
  }
  // A game page judges by the account it was opened for: never shown to
  // the next one.
  if (const std::optional<OpenChannelGame>& open = channelGame().value()) closeChannelGame(open->channel);
  // Not awaited: sign-out must not wait on the media server.
  voice.leave();
  GatewayClient::instance().stop();
  IdentityStore::instance().clear();
}

}  // namespace tavrune
