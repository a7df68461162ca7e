#include "features/chat/chat/presentation/controllers/chat_media_port.h"

#include "core/media_module/media_module.h"

namespace tavrune {

namespace {

ChatMediaParts& parts() {
  static ChatMediaParts registered;
  return registered;
}

}  // namespace

void setChatMediaParts(ChatMediaParts registered) { parts() = registered; }

std::unique_ptr<AudioAttachmentPlayer> makeAudioAttachmentPlayer() {
  if (!loadMediaModule(MediaModule::QtMedia) || !parts().audioPlayer) return nullptr;
  return parts().audioPlayer();
}

std::unique_ptr<VoiceNoteRecorder> makeVoiceNoteRecorder() {
  if (!loadMediaModule(MediaModule::QtMedia) || !parts().voiceNoteRecorder) return nullptr;
  return parts().voiceNoteRecorder();
}

}  // namespace tavrune
