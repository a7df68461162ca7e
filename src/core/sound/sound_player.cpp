/*
 * Creates players through a maker function registered at run time, so this code needs only the
 * SoundPlayer interface.
 */
#include "core/sound/sound_player.h"

#include "core/media_module/media_module.h"

namespace tavrune {

namespace {

SoundPlayerMaker& soundPlayerMaker() {
  static SoundPlayerMaker maker = nullptr;
  return maker;
}

}  // namespace

void setSoundPlayerMaker(SoundPlayerMaker maker) { soundPlayerMaker() = maker; }

std::unique_ptr<SoundPlayer> makeSoundPlayer() {
  // The module is loaded before the maker is checked, because loading may be what registers it.
  if (!loadMediaModule(MediaModule::QtMedia) || !soundPlayerMaker()) return nullptr;
  return soundPlayerMaker()();
}

}  // namespace tavrune
