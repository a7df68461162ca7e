#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QWidget;

namespace tavrune {

class VoiceSession;

// One game that matchmaking, invites, parties and guest links can start:
// its key (also its socket path), title text key, icon glyph and accent.
struct MmGame {
  QString key;
  QString titleKey;
  QString icon;
  QColor colour;

  // Whether this client has the game's page. Games register their pages at
  // start-up; until one does, every list that offers games leaves it out.
  bool hasPage() const;
  // The game page for a match room (or guest room), handed the session and
  // the id unchanged; null while the game has no page here.
  QWidget* build(VoiceSession& session, const QString& room) const;
};

// The fixed list of every matchmade game, in the order the lists show them;
// built on first use, the word game taking the accent in force then.
const QList<MmGame>& kMmGames();

// The entry whose key is exactly `key` (case matters), or null.
const MmGame* mmGameById(const QString& key);

}  // namespace tavrune
