/*
 * Plays sounds through one cached QSoundEffect per source string. Both load and play go through
 * effectFor, which resolves the source with urlFor on first use, so play works without an earlier
 * load.
 */
#include "shared/desktop/qt_sound_player.h"

#include <QFileInfo>
#include <QSoundEffect>

namespace tavrune {

QtSoundPlayer::QtSoundPlayer() = default;

QtSoundPlayer::~QtSoundPlayer() { qDeleteAll(effects_); }

QUrl QtSoundPlayer::urlFor(const QString& source) {
  if (source.startsWith(QLatin1String("http://")) || source.startsWith(QLatin1String("https://"))) {
    return QUrl(source);
  }
  const QString asset = QStringLiteral(":/sounds/") + source;
  // An empty URL marks a missing asset; effectFor then caches nothing, and the next call looks
  // again.
  if (!QFileInfo::exists(asset)) return QUrl();
  // QSoundEffect takes a URL, so ":/sounds/a.wav" becomes "qrc:/sounds/a.wav".
  return QUrl(QStringLiteral("qrc") + asset);
}

QSoundEffect* QtSoundPlayer::effectFor(const QString& source) {
  if (auto* e = effects_.value(source)) return e;
  const QUrl url = urlFor(source);
  if (url.isEmpty()) return nullptr;
  auto* effect = new QSoundEffect();
  effect->setSource(url);
  effects_.insert(source, effect);
  return effect;
}

bool QtSoundPlayer::load(const QString& source) { return effectFor(source) != nullptr; }

void QtSoundPlayer::play(const QString& source, double volume) {
  QSoundEffect* effect = effectFor(source);
  if (!effect) return;
  effect->setVolume(static_cast<float>(volume));
  effect->play();
}

void QtSoundPlayer::stop() {
  for (auto* e : std::as_const(effects_)) e->stop();
}

}  // namespace tavrune
