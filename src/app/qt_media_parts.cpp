#include "app/qt_media_parts.h"

#include "core/media_module/media_module.h"
#include "core/sound/sound_player.h"
#include "features/chat/chat/presentation/controllers/chat_media_port.h"
#include "features/chat/chat/presentation/views/media_audio_attachment_player.h"
#include "features/chat/chat/presentation/views/media_voice_note_recorder.h"
#include "features/home/settings/presentation/pages/media_device_source.h"
#include "features/voice/broadcasts/presentation/views/broadcast_hls_player.h"
#include "features/voice/broadcasts/presentation/views/hls_player_port.h"
#include "shared/desktop/qt_sound_player.h"

namespace tavrune {

void registerQtMediaParts() {
  setSoundPlayerMaker([]() -> std::unique_ptr<SoundPlayer> { return std::make_unique<QtSoundPlayer>(); });
  setMediaDeviceParts(qtMediaDeviceParts());
  setChatMediaParts(ChatMediaParts{
      []() -> std::unique_ptr<AudioAttachmentPlayer> { return std::make_unique<MediaAudioAttachmentPlayer>(); },
      []() -> std::unique_ptr<VoiceNoteRecorder> {
        return std::make_unique<MediaVoiceNoteRecorder>(MediaVoiceNoteRecorder::defaultFolder());
      }});
  setHlsPlayerMaker([](const QUrl& url, QWidget* parent) -> QWidget* { return new BroadcastHlsPlayer(url, parent); });
  markMediaModuleRegistered(MediaModule::QtMedia);
}

}  // namespace tavrune
