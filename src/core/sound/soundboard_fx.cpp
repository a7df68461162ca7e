/*
 * Plays clips by rotating over a fixed set of players. play() takes the slot at next_, moves the
 * index on, then stops and restarts that player. It expects an address ready to play, which
 * clipUrl() makes from a stored path.
 */
#include "core/sound/soundboard_fx.h"

#include "core/app_kernel/app_settings.h"
#include "core/server/server_config.h"
#include "core/sound/sound_player.h"

namespace tavrune {

SoundboardFx& SoundboardFx::instance() {
  static SoundboardFx fx;
  return fx;
}

void SoundboardFx::setPlayerFactory(const std::function<std::unique_ptr<SoundPlayer>()>& factory) {
  // The factory runs once per slot, so each slot owns its own player; an empty factory clears
  // them.
  for (auto& p : players_) p = factory ? factory() : nullptr;
}

void SoundboardFx::play(const QString& url) {
  if (!AppSettings::voiceSounds) return;
  SoundPlayer* p = players_[static_cast<size_t>(next_)].get();
  // Moves on before the null check, so an empty or failing slot does not block the turn: 0, 1, 2,
  // 0.
  next_ = (next_ + 1) % kPlayers;
  if (!p) return;
  try {
    p->stop();
    p->play(url, kClipVolume);
  } catch (...) {
  }
}

QString SoundboardFx::clipUrl(const QString& url) {
  if (url.isEmpty() || url.startsWith(QLatin1String("http"))) return url;
  // No slash is added, so the path has to bring its own when the base does not end with one.
  return ServerConfig::filesBase() + url;
}

void SoundboardFx::resetForTesting() {
  for (auto& p : players_) p.reset();
  next_ = 0;
}

}  // namespace tavrune
