#include "features/voice/voice/domain/page/voice_move_targets.h"

#include "features/community/guilds/domain/entities/guild.h"

namespace tavrune {

QList<VoiceMoveTarget> voiceMoveTargets(const QList<Guild>& guilds, const QString& currentChannelId) {
  QList<VoiceMoveTarget> targets;
  for (const Guild& g : guilds) {
    for (const GuildChannel& c : g.channels()) {
      if (!c.isVoice() || c.id() == currentChannelId) continue;
      targets.append(VoiceMoveTarget{c.id(), g.name() + QStringLiteral(" › 🔊 ") + c.name()});
    }
  }
  return targets;
}

}  // namespace tavrune
