#pragma once

#include "features/games/kelime/domain/kelime_logic.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrune {

// The day of 2026-07-01, puzzle number 1.
inline constexpr qint64 kDailyWordFirstDay = 20635;
inline constexpr int kDailyWordMaxGuesses = 6;

// "2026-07-01": the year padded to four digits, month and day to two.
QString dailyDayText(const QDate& date);
// Whole days from 1970-01-01 to the date of a day text, both at midnight UTC;
// a text that is not three numbers gives the day of `nowMs` in UTC.
qint64 dailyDayNumber(const QString& dayText, qint64 nowMs);
// The day text of a day number.
QString dailyDayTextOf(qint64 dayNumber);
inline qint64 dailyPuzzleNumber(qint64 dayNumber) { return dayNumber - kDailyWordFirstDay + 1; }
// The word of the day for an interface language: the Turkish list for "tr",
// the English one otherwise.
QString dailyWordFor(qint64 dayNumber, const QString& lang);

// Everything the puzzle of one day is made of.
struct DailyWordDay {
  QString dayText;
  qint64 dayNumber = 0;
  qint64 puzzle = 0;
  QString word;
  QString lang;
};
// A signed-in user's day is the service's date when it sent one; a guest's,
// or one whose status could not be read, the device's local date.
DailyWordDay dailyWordDay(const QString& serviceDate, const QDate& localToday, const QString& lang, qint64 nowMs);

// The rows of a board, each guess scored against the word.
QList<KlGuessRow> dailyScoredRows(const QStringList& words, const QString& word);
bool dailyBoardWon(const QStringList& words, const QString& word);
bool dailyBoardFinished(const QStringList& words, const QString& word);

// One line per guess: 🟩 for 2, 🟨 for 1, ⬛ for 0.
QString dailyEmojiGrid(const QList<KlGuessRow>& rows);
// "Tavrune <title> #<puzzle> <n or X>/6", the grid and the web link.
QString dailyShareText(const QString& title, qint64 puzzle, const QList<KlGuessRow>& rows, bool won,
                       const QString& webBase);

// The guest streak of "dw_streak" ({"c", "l"}), read on opening: its count
// while the last finished day is today or yesterday, else 0.
int guestStreakShown(const QString& stored, const QString& today, const QString& yesterday);
// Counting when a guest's puzzle ends: unchanged (and not written) when today
// was already counted, one more after yesterday, else 1. `write` is the new
// stored value, none when nothing changes.
struct GuestStreakCount {
  int count = 0;
  std::optional<QString> write;
};
GuestStreakCount guestStreakAfterFinish(const QString& stored, const QString& today, const QString& yesterday);

}  // namespace tavrune
