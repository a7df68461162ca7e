#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class SoundPlayer;

// The process's sound effects over one player.
class SoundFx {
 public:
  static SoundFx& instance();

  void setPlayer(std::unique_ptr<SoundPlayer> player);
  SoundPlayer* player() const { return player_.get(); }

  // Loads "join.wav" so the first join sound has no delay; errors (a missing
  // asset, no player) are ignored.
  QCoro::Task<> warmUp();
  // The first user gesture of the process plays the notification sound
  // silently so later sounds may play; later calls do nothing.
  void primeAudioOnGesture();
  bool primed() const { return primed_; }

  void resetForTesting();

 private:
  std::unique_ptr<SoundPlayer> player_;
  bool primed_ = false;
};

}  // namespace tavrune
