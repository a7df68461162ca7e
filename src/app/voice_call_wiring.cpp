/*
 * Connects the voice session and the conversation pages to the loaded guilds, the desktop shell
 * and the call service. installVoiceAndCallWiring() only stores callbacks; the lookups, notices
 * and calls happen later, when those callbacks run.
 */
#include "app/voice_call_wiring.h"

#include "core/call/call_service.h"
#include "core/di/provider_container.h"
#include "core/voice_session/voice_session.h"
#include "features/social/dm/presentation/views/conversation_view.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "features/home/shell/shell_providers.h"
#include "features/home/shell/presentation/controllers/shell_ports.h"
#include "shared/desktop/desktop_shell.h"

namespace tavrune {

namespace {

// Searches the guilds loaded at the time of the call, so the answer can change between calls. It
// is empty without an app container or when no loaded guild has the channel.
std::optional<VoiceChannelInfo> loadedVoiceChannel(const QString& channelId) {
  if (!hasAppContainer()) return std::nullopt;
  for (const Guild& g : appContainer().read(guildsControllerProvider)->currentGuilds()) {
    for (const GuildChannel& c : g.channels()) {
      if (c.id() != channelId) continue;
      VoiceChannelInfo info;
      info.name = c.name();
      info.guildName = g.name();
      info.isStage = c.kind() == QLatin1String("stage");
      info.afkChannelId = g.afkChannel();
      info.afkTimeoutMin = g.afkTimeout();
      return info;
    }
  }
  return std::nullopt;
}

}  // namespace

void installVoiceAndCallWiring() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  VoiceSession& voice = VoiceSession::instance();
  voice.setChannelLookup(&loadedVoiceChannel);
  // A chat line of the voice room becomes a desktop notice only while the
  // window is not in front.
  voice.setChatNotifier([](const QString& title, const QString& body) {
    // With no windowActive port set, the window counts as not in front and the notice goes out.
    // The result tells the caller whether one was sent.
    const ShellPorts& ports = appShellPorts();
    if (ports.windowActive && ports.windowActive()) return false;
    DesktopShell::instance().desktopNotify(title, body);
    return true;
  });
  setCallStarter([](QString me, QString peer, QString group) {
    return CallService::instance().start(std::move(me), std::move(peer), std::move(group));
  });
}

}  // namespace tavrune
