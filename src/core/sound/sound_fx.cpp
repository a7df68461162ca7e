/*
 * Plays short interface sounds through one replaceable player. Join, leave, mute and deafen sounds
 * go to play(), which tries the custom address, then the asset, then the asset on a fresh player,
 * each by way of tryPlay(). notify() and preview() call tryPlay() directly, so they get neither
 * the fallback nor the replacement. Exceptions from the player are caught, so a failed sound does
 * not disturb the caller.
 */
#include "core/sound/sound_fx.h"

#include "core/app_kernel/app_settings.h"
#include "core/server/server_config.h"
#include "core/sound/sound_player.h"

#include <QUrl>

namespace tavrune {

namespace {

QString hostOfAddress(const QString& address) { return QUrl(address).host().toLower(); }

}  // namespace

SoundFx& SoundFx::instance() {
  static SoundFx fx;
  return fx;
}

void SoundFx::setPlayer(std::unique_ptr<SoundPlayer> player) { player_ = std::move(player); }

QString SoundFx::absoluteSoundUrl(const QString& url) {
  if (url.startsWith(QLatin1String("http"))) return url;
  QString base = ServerConfig::apiBase();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  // Exactly one slash joins the parts: "base//" with "a.wav" or with "/a.wav" gives "base/a.wav".
  return url.startsWith(QLatin1Char('/')) ? base + url : base + QLatin1Char('/') + url;
}

bool SoundFx::isTrustedSoundUrl(const QString& url) {
  // Made absolute first, so a relative path is judged by the API address it would be fetched from.
  // With a plain http API base, relative paths are therefore refused too.
  const QUrl parsed(absoluteSoundUrl(url));
  if (!parsed.isValid() || parsed.scheme() != QLatin1String("https")) return false;
  const QString host = parsed.host().toLower();
  // Must come before the comparison: a base without a host also yields an empty text, and the two
  // would match.
  if (host.isEmpty()) return false;
  return host == hostOfAddress(ServerConfig::apiBase()) || host == hostOfAddress(ServerConfig::filesBase());
}

bool SoundFx::tryPlay(const QString& source, double volume) {
  if (!player_) return false;
  try {
    // The sound before is cut even when the new source then fails to load.
    player_->stop();
    if (!player_->load(source)) return false;
    player_->play(source, volume);
    return true;
  } catch (...) {
    return false;
  }
}

void SoundFx::play(const QString& asset, const QString& customUrl, bool retried) {
  if (!AppSettings::voiceSounds) return;
  if (!customUrl.isEmpty() && tryPlay(absoluteSoundUrl(customUrl), kCustomVolume)) return;
  if (tryPlay(asset, kAssetVolume)) return;
  // Without a way to build a fresh player the old one stays, so a failed
  // sound never leaves the process silent for good.
  if (retried || !factory_) return;
  // The retry drops the custom address and passes retried = true, so the recursion ends after one
  // more level. If the factory returns null there is no player, and the next call to play() asks
  // the factory again.
  player_ = factory_();
  play(asset, QString(), true);
}

void SoundFx::join() { play(QStringLiteral("join.wav"), AppSettings::joinSound); }

void SoundFx::leave() { play(QStringLiteral("leave.wav"), AppSettings::leaveSound); }

void SoundFx::otherParticipant(const QString& asset, const QString& customUrl) {
  play(asset, isTrustedSoundUrl(customUrl) ? customUrl : QString());
}

void SoundFx::selfMic(bool muted) {
  if (!AppSettings::voiceSounds) return;
  play(muted ? QStringLiteral("mute.wav") : QStringLiteral("unmute.wav"), QString());
}

void SoundFx::selfDeafen(bool deafened) {
  if (!AppSettings::voiceSounds) return;
  play(deafened ? QStringLiteral("deafen.wav") : QStringLiteral("undeafen.wav"), QString());
}

void SoundFx::notify() {
  // Follows its own setting, so it is independent of the voice sounds switch.
  if (!AppSettings::notifSound) return;
  tryPlay(QStringLiteral("notify.wav"), kNotifyVolume);
}

void SoundFx::preview(const QString& url) {
  if (url.isEmpty()) return;
  tryPlay(absoluteSoundUrl(url), kCustomVolume);
}

QCoro::Task<> SoundFx::warmUp() {
  try {
    // Nothing is awaited, so the load runs on the calling thread before the task completes.
    if (player_) player_->load(QStringLiteral("join.wav"));
  } catch (...) {
  }
  co_return;
}

void SoundFx::primeAudioOnGesture() {
  if (primed_) return;
  // Set before the attempt, so a missing player or an exception still uses up the one priming.
  primed_ = true;
  try {
    if (player_) {
      player_->play(QStringLiteral("notify.wav"), 0.0);
      player_->stop();
    }
  } catch (...) {
  }
}

void SoundFx::resetForTesting() {
  player_.reset();
  factory_ = nullptr;
  primed_ = false;
}

}  // namespace tavrune
