#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace tavrune {

// The text key of a tournament's "status": open, live, or finished for any
// other value.
QString tournamentStatusKey(const QString& status);

// The line under a tournament card's name: game, status, entrants and, when
// there is one, the champion.
QString tournamentCardLine(const QJsonObject& item, const QString& gameName, const QString& statusText);

// The create dialog's reward: the trimmed text as a whole number with an
// optional sign, 0 when it is not one.
qint64 tournamentReward(const QString& text);

// How many round columns the bracket draws: one for each round 1 to
// "rounds", those no match has reached yet included, and never more than 64:
// no bracket has more rounds than that, and a wrong value must not build
// millions of columns.
int bracketColumnCount(const QJsonObject& tournament);

// The games whose matches can be watched (battleship's hidden fleets cannot).
bool tournamentGameWatchable(const QString& game);

// What a match card offers the user `me`: watching a running room beats
// playing; play needs a pending match of the user's (any letter case) with
// both sides filled and no room yet.
enum class BracketMatchAction { none, watch, play };
BracketMatchAction bracketMatchAction(const QJsonObject& match, const QString& game, const QString& me);

// Whether side `name` is the match's winner: an exact match, never for an
// empty winner.
bool bracketSideWon(const QJsonObject& match, const QString& name);

}  // namespace tavrune
