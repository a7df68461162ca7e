#pragma once

#include "core/sound/sound_player.h"

#include <QHash>
#include <QUrl>

#include <memory>

class QSoundEffect;

namespace tavrune {

// Sound effects through QSoundEffect. Asset names resolve to the bundled
// sounds (":/sounds/<name>"); a missing asset is skipped without a message.
class QtSoundPlayer final : public SoundPlayer {
 public:
  QtSoundPlayer();
  ~QtSoundPlayer() override;

  bool load(const QString& source) override;
  void play(const QString& source, double volume) override;
  void stop() override;

  static QUrl urlFor(const QString& source);

 private:
  QSoundEffect* effectFor(const QString& source);

  QHash<QString, QSoundEffect*> effects_;
};

}  // namespace tavrune
