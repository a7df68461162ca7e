#pragma once

#include <QString>

#include <memory>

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

// The toolkit's player, from the media module (loaded at the first call);
// null when the module cannot be loaded.
std::unique_ptr<SoundPlayer> makeSoundPlayer();
using SoundPlayerMaker = std::unique_ptr<SoundPlayer> (*)();
void setSoundPlayerMaker(SoundPlayerMaker maker);

}  // namespace tavrune
