#include "features/games/daily_word/domain/daily_word_board.h"
#include "features/games/daily_word/domain/daily_word_lists.h"
#include "features/games/daily_word/domain/daily_word_rules.h"
#include "features/games/daily_word/domain/entities/daily_word_status.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

QString boardText(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

}  // namespace

TEST(DailyWordRulesTest, TheDayGivesItsNumberPuzzleAndWordInEachList) {
  struct Case {
    QDate date;
    qint64 day;
    qint64 puzzle;
    QString en;
    QString tr;
  };
  for (const Case& c : {Case{QDate(2026, 7, 1), 20635, 1, "brave", "gümüş"},
                        Case{QDate(2026, 12, 14), 20801, 167, "child", "çözüm"},
                        Case{QDate(2026, 6, 30), 20634, 0, "angry", QString::fromUtf8(dailyWordAt(20634, true))}}) {
    SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
    const QString text = dailyDayText(c.date);
    EXPECT_EQ(text, c.date.toString(Qt::ISODate));
    EXPECT_EQ(dailyDayNumber(text, 0), c.day);
    EXPECT_EQ(dailyPuzzleNumber(c.day), c.puzzle);
    EXPECT_EQ(dailyWordFor(c.day, "en"), c.en);
    EXPECT_EQ(dailyWordFor(c.day, "de"), c.en) << "every language but Turkish plays the English list";
    EXPECT_EQ(dailyWordFor(c.day, "tr"), c.tr);
    EXPECT_EQ(dailyDayTextOf(c.day), text);
  }
  EXPECT_EQ(dailyWordListSize(false), 150);
  EXPECT_EQ(dailyWordListSize(true), 453);
  EXPECT_EQ(dailyDayText(QDate(987, 3, 4)), "0987-03-04");
  // A text that is no date is the day of the present moment in UTC.
  const qint64 now = QDateTime(QDate(2026, 7, 2), QTime(23, 30), QTimeZone::utc()).toMSecsSinceEpoch();
  for (const char* bad : {"", "2026-07", "a-b-c", "2026-13-40"}) EXPECT_EQ(dailyDayNumber(bad, now), 20636) << bad;
}

TEST(DailyWordRulesTest, TheServiceDateWinsUnlessItIsEmpty) {
  const DailyWordDay service = dailyWordDay("2026-12-14", QDate(2026, 7, 1), "en", 0);
  EXPECT_EQ(service.dayText, "2026-12-14");
  EXPECT_EQ(service.word, "child");
  const DailyWordDay local = dailyWordDay("", QDate(2026, 7, 1), "tr", 0);
  EXPECT_EQ(local.dayText, "2026-07-01");
  EXPECT_EQ(local.puzzle, 1);
  EXPECT_EQ(local.word, "gümüş");
  EXPECT_EQ(DailyWordStatus::fromJson({{"date", ""}, {"played", "true"}, {"guesses", 3.7}, {"streak", 4}}),
            (DailyWordStatus{"", false, 3, false, 4}));
}

TEST(DailyWordRulesTest, AStoredBoardRestoresOnlyWhenEveryEntryIsAGuessOfThatDay) {
  const QString day = "2026-07-01";
  struct Case {
    const char* name;
    QString stored;
    QStringList words;
  };
  const QList<Case> cases{
      {"the word alone", boardText({{"d", day}, {"g", QJsonArray{"brave"}}}), {"brave"}},
      {"typed as shown", boardText({{"d", day}, {"g", QJsonArray{" BRAVE "}}}), {"brave"}},
      {"seven entries", boardText({{"d", day}, {"g", QJsonArray{"apple", "apple", "apple", "apple", "apple", "apple", "apple"}}}), {}},
      {"four letters", boardText({{"d", day}, {"g", QJsonArray{"brav"}}}), {}},
      {"not a text", boardText({{"d", day}, {"g", QJsonArray{"apple", 5}}}), {}},
      {"another day", boardText({{"d", "2026-06-30"}, {"g", QJsonArray{"apple"}}}), {}},
      {"no list", boardText({{"d", day}, {"g", "apple"}}), {}},
      {"not JSON", "{d:", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(restoreDailyBoard(c.stored, day, "en"), c.words);
  }
  EXPECT_EQ(QJsonDocument::fromJson(storedDailyBoard(day, {"apple", "brave"}).toUtf8()).object(),
            (QJsonObject{{"d", day}, {"g", QJsonArray{"apple", "brave"}}}));
  EXPECT_TRUE(dailyBoardWon({"apple", "brave"}, "brave"));
  EXPECT_FALSE(dailyBoardFinished({"apple"}, "brave"));
  EXPECT_TRUE(dailyBoardFinished({"a", "b", "c", "d", "e", "f"}, "brave"));
}

TEST(DailyWordRulesTest, TheGuestStreakCountsDaysInARow) {
  const QString today = "2026-07-03";
  const QString yesterday = "2026-07-02";
  const auto stored = [](int c, const char* l) { return boardText({{"c", c}, {"l", l}}); };
  struct Case {
    const char* name;
    QString stored;
    int shown;
    int after;
    bool written;
  };
  const QList<Case> cases{
      {"yesterday", stored(4, "2026-07-02"), 4, 5, true},
      {"today already", stored(5, "2026-07-03"), 5, 5, false},
      {"three days old", stored(9, "2026-06-30"), 0, 1, true},
      {"nothing", "", 0, 1, true},
      {"unreadable", "[1]", 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(guestStreakShown(c.stored, today, yesterday), c.shown);
    const GuestStreakCount counted = guestStreakAfterFinish(c.stored, today, yesterday);
    EXPECT_EQ(counted.count, c.after);
    ASSERT_EQ(counted.write.has_value(), c.written);
    if (c.written) {
      EXPECT_EQ(guestStreakShown(*counted.write, today, yesterday), c.after);
    }
  }
}

TEST(DailyWordRulesTest, TheShareTextHasTheScoreTheGridAndTheLink) {
  const QList<KlGuessRow> rows = dailyScoredRows({"brick", "brave"}, "brave");
  EXPECT_EQ(dailyEmojiGrid(rows), "🟩🟩⬛⬛⬛\n🟩🟩🟩🟩🟩");
  EXPECT_EQ(dailyShareText("Daily word", 167, rows, true, "https://web.example"),
            "Tavrune Daily word #167 2/6\n🟩🟩⬛⬛⬛\n🟩🟩🟩🟩🟩\nhttps://web.example/gunluk");
  EXPECT_EQ(dailyShareText("Daily word", 3, dailyScoredRows({"eagle"}, "brave"), false, "https://w"),
            "Tavrune Daily word #3 X/6\n⬛🟨⬛⬛🟩\nhttps://w/gunluk");
}
