#pragma once

#include "features/chat/chat/presentation/controllers/voice_note_recorder.h"
#include "features/chat/messages/presentation/controllers/audio_attachment_player.h"

#include <memory>

namespace tavrune {

// The chat's players and recorders, from the media module (loaded at the
// first call); null when the module cannot be loaded.
std::unique_ptr<AudioAttachmentPlayer> makeAudioAttachmentPlayer();
std::unique_ptr<VoiceNoteRecorder> makeVoiceNoteRecorder();

struct ChatMediaParts {
  std::unique_ptr<AudioAttachmentPlayer> (*audioPlayer)() = nullptr;
  std::unique_ptr<VoiceNoteRecorder> (*voiceNoteRecorder)() = nullptr;
};
void setChatMediaParts(ChatMediaParts parts);

}  // namespace tavrune
