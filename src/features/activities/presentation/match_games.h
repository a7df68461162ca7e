#pragma once

#include "core/game_ui/game_player.h"

#include <QColor>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace tavrune {

class VoiceSession;

// A game that parties and guest links can take the user into: the games of
// the channel picker, with the page each builds for a match or guest room.
// (The matchmaking catalogue takes this place once it lands; the keys,
// titles, icons and colours are the same.)
struct MatchGame {
  QString key;
  QString titleKey;
  QString icon;
  QColor colour;
};

const QList<MatchGame>& matchGames();
// Exact, case-sensitive: "Chess" is no game.
std::optional<MatchGame> matchGameById(const QString& key);

// The game's page playing in `room`; a game without a page here shows the
// centred "gg_unsupported" text instead.
QWidget* buildMatchGamePage(const QString& key, VoiceSession& session, const QString& room,
                            const GamePlayer& player = {});

// The game's icon in its colour on a round patch of that colour.
QWidget* matchGameBadge(const MatchGame& game, int diameter, QWidget* parent);

// The game dialog: one row per game, titled `titleKey`, and cancel.
// Completes with the chosen game, or none.
QCoro::Task<std::optional<MatchGame>> pickMatchGame(QWidget* context, QString titleKey);

}  // namespace tavrune
