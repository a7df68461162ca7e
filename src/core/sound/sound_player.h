#pragma once

#include <QString>

namespace tavrune {

// Plays short sounds. The UI library supplies the real one; without it
// SoundFx stays silent. Sources are asset names ("join.wav") or addresses.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Answers false when the source cannot be loaded.
  virtual bool load(const QString& source) = 0;
  virtual void play(const QString& source, double volume) = 0;
  virtual void stop() = 0;
};

}  // namespace tavrune
