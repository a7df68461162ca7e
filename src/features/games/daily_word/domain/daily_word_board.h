#pragma once

#include <QString>
#include <QStringList>

namespace tavrune {

// The board of a day as the device keeps it: the guess words in order, and
// whether the finished result reached the service. Each player (an account,
// or the guest) keeps one per interface language, so another account or a
// language switch never inherits it; a board of another day is ignored and
// replaced at the next guess.
struct DailyBoard {
  QStringList words;
  bool submitted = false;

  bool operator==(const DailyBoard&) const = default;
};

// The preference key of a player's board in a language.
QString dailyBoardKey(const QString& username, const QString& lang);

// The stored board of `day` ({"d", "g", "s"}): every entry normalised in the
// language; an entry that is no text or no five-letter guess, a seventh
// guess, another day or unreadable text restores nothing.
DailyBoard restoreDailyBoard(const QString& stored, const QString& day, const QString& lang);
QString storedDailyBoard(const QString& day, const DailyBoard& board);

}  // namespace tavrune
