/*
 * Plays short sounds through the one player that SoundFx hands out, and stays silent when there is
 * none. The join and notify cues also obey their switches in AppSettings, so a switch must be set
 * before its cue is asked for, while the preview ignores both.
 */
#include "features/home/settings/domain/settings_sound_cues.h"

#include "core/app_kernel/app_settings.h"
#include "core/server/server_config.h"
#include "core/sound/sound_fx.h"
#include "core/sound/sound_player.h"

namespace tavrune {

namespace {

// The path is joined to the API base as it stands, with no slash added between them.
QString playableSoundAddress(const QString& address) {
  if (address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://"))) return address;
  return ServerConfig::apiBase() + address;
}

}  // namespace

void playJoinCue() {
  SoundPlayer* player = SoundFx::instance().player();
  if (!player || !AppSettings::voiceSounds) return;
  if (!AppSettings::joinSound.isEmpty()) {
    player->play(playableSoundAddress(AppSettings::joinSound), 0.6);
  } else {
    player->play(QStringLiteral("join.wav"), 0.55);
  }
}

void playNotifyCue() {
  SoundPlayer* player = SoundFx::instance().player();
  if (!player || !AppSettings::notifSound) return;
  player->stop();
  player->play(QStringLiteral("notify.wav"), 0.5);
}

void previewSound(const QString& address) {
  SoundPlayer* player = SoundFx::instance().player();
  if (!player || address.isEmpty()) return;
  player->stop();
  player->play(playableSoundAddress(address), 0.6);
}

}  // namespace tavrune
