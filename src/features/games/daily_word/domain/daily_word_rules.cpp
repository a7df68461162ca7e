/*
 * Holds the rules of the puzzle as functions without stored state: callers pass in the date, the
 * clock and the saved texts. A day text becomes a day number, and the number gives both the puzzle
 * number and the word. Boards are plain lists of words that get scored on demand, and the guest
 * streak is computed from its stored JSON, with the new text handed back for the caller to save.
 */
#include "features/games/daily_word/domain/daily_word_rules.h"

#include "features/games/daily_word/domain/daily_word_lists.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

namespace tavrune {

namespace {

const QDate kDailyEpoch(1970, 1, 1);

QJsonObject dailyStoredObject(const QString& stored) {
  const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8());
  return doc.isObject() ? doc.object() : QJsonObject{};
}

}  // namespace

QString dailyDayText(const QDate& date) {
  return QStringLiteral("%1-%2-%3")
      .arg(date.year(), 4, 10, QLatin1Char('0'))
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.day(), 2, 10, QLatin1Char('0'));
}

// Takes "2026-07-01" to 20635. Three numbers that form no real date, such as "2026-02-30", fall
// back to the clock just as unreadable text does.
qint64 dailyDayNumber(const QString& dayText, qint64 nowMs) {
  const QStringList parts = dayText.split(QLatin1Char('-'));
  if (parts.size() == 3) {
    bool okY = false, okM = false, okD = false;
    const int y = parts[0].toInt(&okY);
    const int m = parts[1].toInt(&okM);
    const int d = parts[2].toInt(&okD);
    const QDate date(y, m, d);
    if (okY && okM && okD && date.isValid()) return kDailyEpoch.daysTo(date);
  }
  return kDailyEpoch.daysTo(QDateTime::fromMSecsSinceEpoch(nowMs, QTimeZone::utc()).date());
}

// Going through the day number gets month ends right: 20634 gives "2026-06-30".
QString dailyDayTextOf(qint64 dayNumber) { return dailyDayText(kDailyEpoch.addDays(dayNumber)); }

// The language code must be exactly "tr"; a longer code such as "tr_TR" gets the English list.
QString dailyWordFor(qint64 dayNumber, const QString& lang) {
  return QString::fromUtf8(dailyWordAt(dayNumber, lang == QLatin1String("tr")));
}

DailyWordDay dailyWordDay(const QString& serviceDate, const QDate& localToday, const QString& lang, qint64 nowMs) {
  DailyWordDay day;
  day.lang = lang;
  day.dayText = serviceDate.isEmpty() ? dailyDayText(localToday) : serviceDate;
  // The text has to be settled first, since the number is read from it, and the puzzle number and
  // word follow from the number.
  day.dayNumber = dailyDayNumber(day.dayText, nowMs);
  day.puzzle = dailyPuzzleNumber(day.dayNumber);
  day.word = dailyWordFor(day.dayNumber, lang);
  return day;
}

QList<KlGuessRow> dailyScoredRows(const QStringList& words, const QString& word) {
  QList<KlGuessRow> rows;
  rows.reserve(words.size());
  for (const QString& w : words) rows.append({w, klFeedback(w, word)});
  return rows;
}

// Looking at the last guess is enough because play stops at the winning one. The word must be
// folded like the guesses, or equal words would not match.
bool dailyBoardWon(const QStringList& words, const QString& word) { return !words.isEmpty() && words.last() == word; }

bool dailyBoardFinished(const QStringList& words, const QString& word) {
  return dailyBoardWon(words, word) || words.size() >= kDailyWordMaxGuesses;
}

QString dailyEmojiGrid(const QList<KlGuessRow>& rows) {
  QStringList lines;
  for (const KlGuessRow& row : rows) {
    QString line;
    for (int score : row.feedback) {
      line += score == 2 ? QStringLiteral("🟩") : score == 1 ? QStringLiteral("🟨") : QStringLiteral("⬛");
    }
    lines << line;
  }
  return lines.join(QLatin1Char('\n'));
}

QString dailyShareText(const QString& title, qint64 puzzle, const QList<KlGuessRow>& rows, bool won,
                       const QString& webBase) {
  // The row count serves as the score because the winning guess is the last row. The 6 is written
  // out, so it has to change together with kDailyWordMaxGuesses.
  return QStringLiteral("Tavrune ") + title + QStringLiteral(" #") + QString::number(puzzle) + QLatin1Char(' ') +
         (won ? QString::number(rows.size()) : QStringLiteral("X")) + QStringLiteral("/6\n") + dailyEmojiGrid(rows) +
         QLatin1Char('\n') + webBase + QStringLiteral("/gunluk");
}

int guestStreakShown(const QString& stored, const QString& today, const QString& yesterday) {
  const QJsonObject s = dailyStoredObject(stored);
  const QString last = s.value(QStringLiteral("l")).toString();
  // With 4 stored for 2026-07-01, the streak shows 4 on 2 July and 0 on 3 July.
  if (last != today && last != yesterday) return 0;
  return s.value(QStringLiteral("c")).toInt(0);
}

GuestStreakCount guestStreakAfterFinish(const QString& stored, const QString& today, const QString& yesterday) {
  const QJsonObject s = dailyStoredObject(stored);
  const QString last = s.value(QStringLiteral("l")).toString();
  const int count = s.value(QStringLiteral("c")).toInt(0);
  if (last == today) return {count, std::nullopt};
  // A count of 4 stored for yesterday becomes 5; after a missed day it restarts at 1.
  const int next = last == yesterday ? count + 1 : 1;
  const QJsonObject written{{QStringLiteral("c"), next}, {QStringLiteral("l"), today}};
  return {next, QString::fromUtf8(QJsonDocument(written).toJson(QJsonDocument::Compact))};
}

}  // namespace tavrune
