#pragma once

#include <QString>
#include <QStringList>

namespace tavrune {

// The preference that keeps the board of the day, for guests and signed-in
// users alike; a board of another day is ignored and replaced at the next
// guess.
inline constexpr const char* kDailyBoardKey = "dw_board";

// The stored board of `day` ({"d", "g"}): every entry normalised in the
// language; an entry that is no text or no five-letter guess, a seventh
// guess, another day or unreadable text restores nothing.
QStringList restoreDailyBoard(const QString& stored, const QString& day, const QString& lang);
QString storedDailyBoard(const QString& day, const QStringList& words);

}  // namespace tavrune
