#pragma once

#include "core/voice_session/voice_types.h"

namespace tavrune {

// One member of the room as their chip shows them: avatar with a talking
// ring, mute, server-deafen and local-mute badges, presence dot or bot mark.
struct VoiceChipLook {
  VoiceMember member;
  bool serverDeafened = false;
  bool locallyMuted = false;
  bool operator==(const VoiceChipLook&) const = default;
};

}  // namespace tavrune
