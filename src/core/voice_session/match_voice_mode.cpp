/*
 * Finds whom a match voice mode mutes in two passes over the members: one looks for a groupmate,
 * the next collects the outsiders.
 */
#include "core/voice_session/match_voice_mode.h"

namespace tavrune {

QSet<QString> matchVoiceMuteTargets(MatchVoiceMode mode, const QString& ownGroup,
                                    const QHash<QString, QString>& groups) {
  QSet<QString> muted;
  if (mode == MatchVoiceMode::Global) return muted;
  if (!ownGroup.isEmpty()) {
    bool shared = false;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) shared |= it.value() == ownGroup;
    if (!shared) return muted;
  }
  for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
    // Own group "a" with x:a, y:b mutes only y.
    if (ownGroup.isEmpty() || it.value() != ownGroup) muted.insert(it.key());
  }
  return muted;
}

}  // namespace tavrune
