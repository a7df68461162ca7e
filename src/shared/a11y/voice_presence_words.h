#pragma once

#include <QString>

namespace tavrune {

// How someone in a voice room or a meeting is, as a reader says it beside
// their name: "speaking, muted for you"; empty when none holds. The chips
// and tiles show these as a ring and badges.
struct VoicePresence {
  bool speaking = false;
  bool muted = false;         // their own microphone is off
  bool deafened = false;      // they hear nothing (by a moderator or themself)
  bool mutedForYou = false;   // the listener turned them off
};

QString voicePresenceWords(const VoicePresence& presence);

}  // namespace tavrune
