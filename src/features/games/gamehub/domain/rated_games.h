#pragma once

#include <QList>
#include <QString>

namespace tavrune {

// A game the hub rates: offered for tournaments and on the leaderboard, and
// named in the profile statistics.
struct RatedGame {
  QString key;
  QString titleKey;
};

// In the order every list shows them; chess first.
const QList<RatedGame>& ratedGames();

// What a game key shows as: its title's translation for a rated game; the
// key unchanged for any other; the key with its first letter in upper case
// when the translation table lacks the title.
QString gameDisplayName(const QString& key);

}  // namespace tavrune
