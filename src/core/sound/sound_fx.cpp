#include "core/sound/sound_fx.h"

#include "core/sound/sound_player.h"

namespace tavrune {

SoundFx& SoundFx::instance() {
  static SoundFx fx;
  return fx;
}

void SoundFx::setPlayer(std::unique_ptr<SoundPlayer> player) { player_ = std::move(player); }

QCoro::Task<> SoundFx::warmUp() {
  try {
    if (player_) player_->load(QStringLiteral("join.wav"));
  } catch (...) {
  }
  co_return;
}

void SoundFx::primeAudioOnGesture() {
  if (primed_) return;
  primed_ = true;
  try {
    if (player_) player_->play(QStringLiteral("notify.wav"), 0.0);
  } catch (...) {
  }
}

void SoundFx::resetForTesting() {
  player_.reset();
  primed_ = false;
}

}  // namespace tavrune
