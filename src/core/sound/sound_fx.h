#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace tavrune {

class SoundPlayer;

// The process's sound effects over one player: a new sound cuts the one
// before it.
class SoundFx {
 public:
  using PlayerFactory = std::function<std::unique_ptr<SoundPlayer>()>;

  static constexpr double kAssetVolume = 0.55;
  static constexpr double kCustomVolume = 0.6;
  static constexpr double kNotifyVolume = 0.5;

  static SoundFx& instance();

  void setPlayer(std::unique_ptr<SoundPlayer> player);
  // Builds the replacement for a player that failed twice in one call.
  void setPlayerFactory(PlayerFactory factory) { factory_ = std::move(factory); }
  SoundPlayer* player() const { return player_.get(); }

  // The user's own join and leave: the custom sound of "joinSound" /
  // "leaveSound" when set, else the packaged one.
  void join();
  void leave();
  // Another participant's join or leave sound from its metadata. Only https
  // addresses on the API or file host are fetched; others get the packaged
  // sound, so a participant cannot make every client contact a host of its
  // choosing.
  void otherParticipant(const QString& asset, const QString& customUrl);
  void selfMic(bool muted);
  void selfDeafen(bool deafened);
  void notify();
  // The settings preview plays even with voice sounds off.
  void preview(const QString& url);
  // The common path: a broken custom sound falls back to the asset, and a
  // broken player is replaced once.
  void play(const QString& asset, const QString& customUrl, bool retried = false);

  // Loads "join.wav" so the first join sound has no delay; errors (a missing
  // asset, no player) are ignored.
  QCoro::Task<> warmUp();
  // The first user gesture of the process plays the notification sound
  // silently so later sounds may play; later calls do nothing.
  void primeAudioOnGesture();
  bool primed() const { return primed_; }

  // A relative sound path lives on the API host.
  static QString absoluteSoundUrl(const QString& url);
  static bool isTrustedSoundUrl(const QString& url);

  void resetForTesting();

 private:
  bool tryPlay(const QString& source, double volume);

  std::unique_ptr<SoundPlayer> player_;
  PlayerFactory factory_;
  bool primed_ = false;
};

}  // namespace tavrune
