#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace tavrune {

// The stations a player finished in a running game, kept past the page that
// finished them: the service's task list does not say which are done, so a
// page opened again while the same game runs would show them undone. A game
// is told apart by its roster and the player's own task list; a lobby or an
// end forgets it.
class CaravanDoneMemory {
 public:
  static void remember(const QString& channel, const QString& user, const QStringList& roster,
                       const QStringList& tasks, const QSet<QString>& done);
  // What was finished in the game with this roster and these tasks; nothing
  // for another game.
  static QSet<QString> recall(const QString& channel, const QString& user, const QStringList& roster,
                              const QStringList& tasks);
  static void forget(const QString& channel, const QString& user);
};

}  // namespace tavrune
