#include "journeys/journey_fixture.h"
#include "journeys/journey_settings.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "features/games/daily_word/domain/daily_word_rules.h"
#include "features/games/kelime/domain/kelime_logic.h"
#include "features/games/kelime/presentation/kelime_tile.h"

#include "shared/typography/script_fallbacks.h"

#include <QApplication>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QRawFont>
#include <QTextLayout>
#include <QLineEdit>
#include <QTest>

namespace {

using tavrune::journeys::JourneyClient;

class DailyWordJourney : public tavrune::journeys::SignedInJourney {
 protected:
  // Today's word of the service's day in `lang`.
  static QString todaysWord(const QString& lang) {
    const QString today = tavrune::dailyDayText(tavrune::Clock::instance().now().date());
    return tavrune::klFold(tavrune::dailyWordFor(tavrune::dailyDayNumber(today, 0), lang));
  }
  // A word of `lang`'s list that is not today's.
  static QString wrongWord(const QString& lang) {
    const QStringList words = lang == QLatin1String("tr") ? QStringList{"armut", "kiraz"} : QStringList{"apple", "bread"};
    return words.first() == todaysWord(lang) ? words.last() : words.first();
  }
  // The letters the grid shows in row `r`, as typed (lower case).
  static QString rowWord(int r) {
    QString word;
    for (int c = 0; c < 5; ++c) {
      auto* tile = JourneyClient::find<tavrune::KelimeTileView>(QStringLiteral("dw_tile_%1_%2").arg(r).arg(c));
      if (tile) word += tavrune::klFold(tile->letter());
    }
    return word;
  }
  void openDailyWord() {
    JourneyClient::clickOn(QStringLiteral("bar_daily_word_title"));
    ASSERT_NE(JourneyClient::waitFor(QStringLiteral("dw_grid")), nullptr) << "no daily word";
    client.settleRequests();
  }
  static void guess(const QString& word, int row) {
    auto* field = JourneyClient::waitFor<QLineEdit>(QStringLiteral("dw_field"));
    ASSERT_NE(field, nullptr);
    JourneyClient::type(field, word);
    QTest::keyClick(field, Qt::Key_Return);
    // The row holds the word and the field is cleared, or gone with a
    // finished puzzle.
    ASSERT_TRUE(JourneyClient::settle([&] {
      auto* typed = JourneyClient::find<QLineEdit>(QStringLiteral("dw_field"));
      return rowWord(row) == word && (!typed || typed->text().isEmpty());
    }))
        << "the guess " << word.toStdString() << " is not in row " << row;
  }
  void backHome() {
    JourneyClient::clickOn(QStringLiteral("app_bar_back"));
    ASSERT_NE(JourneyClient::waitFor(QStringLiteral("home_frame")), nullptr);
    client.settleRequests();
  }
  void useLanguage(const QString& code) {
    JourneyClient::clickOn(QStringLiteral("user_settings"));
    ASSERT_NE(JourneyClient::waitFor(QStringLiteral("categorizedSettings")), nullptr);
    tavrune::journeys::openAppearanceSettings();
    tavrune::journeys::chooseLanguage(code);
    ASSERT_TRUE(JourneyClient::settle([&] {
      return tavrune::L10n::lang() == code && JourneyClient::find(QStringLiteral("categorizedSettings"));
    }));
    JourneyClient::clickOn(QStringLiteral("settings_back"));
    ASSERT_NE(JourneyClient::waitFor(QStringLiteral("home_frame")), nullptr);
    client.settleRequests();
  }
  void signInAs(const tavrune::devservice::DemoAccount& account) {
    JourneyClient::clickOn(QStringLiteral("switch_account"));
    JourneyClient::clickOn(QStringLiteral("confirmOk"));
    client.signIn(account);
  }
};

// The bar's daily word: one wrong guess typed on the on-screen keys, the
// day's word typed in the field, the win on the service and its streak.
TEST_F(DailyWordJourney, TheDayIsPlayedOnTheKeysAndCountedByTheService) {
  if (stopped()) return;
  JourneyClient::clickOn(QStringLiteral("bar_daily_word_title"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("dw_grid")), nullptr) << "no daily word";
  ASSERT_TRUE(client.settleReceived("GET", "/word/daily"));
  // The service's day (UTC) decides the word.
  const QString today = tavrune::dailyDayText(tavrune::Clock::instance().now().date());
  const QString word = tavrune::klFold(tavrune::dailyWordFor(tavrune::dailyDayNumber(today, 0), tavrune::L10n::lang()));
  const QString wrong = word == QLatin1String("apple") ? QStringLiteral("bread") : QStringLiteral("apple");

  for (const QString& letter : tavrune::klLetters(wrong)) {
    QWidget* key = nullptr;
    ASSERT_TRUE(JourneyClient::settle([&] {
      for (QWidget* k : JourneyClient::find(QStringLiteral("dw_keyboard"))->findChildren<QWidget*>("dw_key")) {
        if (qobject_cast<QAbstractButton*>(k)->text() == tavrune::klUpper(letter)) key = k;
      }
      return key != nullptr;
    }));
    JourneyClient::click(key);
  }
  JourneyClient::clickOn(QStringLiteral("dw_send"));
  auto* field = JourneyClient::waitFor<QLineEdit>(QStringLiteral("dw_field"));
  ASSERT_NE(field, nullptr);
  JourneyClient::type(field, word);
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("dw_won")), nullptr) << "the day's word did not win";
  ASSERT_TRUE(client.settleReceived("POST", "/word/daily"));
  ASSERT_TRUE(JourneyClient::settle([] {
    auto* streak = JourneyClient::find<QLabel>(QStringLiteral("dw_streak"));
    return streak && streak->text().contains(QStringLiteral("1 "));
  })) << "no streak from the service";
  client.shot(QStringLiteral("journey_daily_word_won"));

  // The result grid is the colour face's squares: a miss's black, the
  // yellow of a letter elsewhere and the green of a letter in place, not
  // the text face's grey outlines.
  auto* grid = JourneyClient::find<QLabel>(QStringLiteral("dw_emoji_grid"));
  ASSERT_NE(grid, nullptr);
  ASSERT_FALSE(tavrune::colourEmojiFamily().isEmpty()) << "no colour emoji face installed";
  QTextLayout layout(grid->text(), grid->font());
  layout.beginLayout();
  while (layout.createLine().isValid()) {
  }
  layout.endLayout();
  int squares = 0;
  int at = 0;
  for (const uint c : grid->text().toUcs4()) {
    const int length = c > 0xFFFF ? 2 : 1;
    const int from = at;
    at += length;
    if (QChar::isSpace(c)) continue;
    ++squares;
    for (const QGlyphRun& run : layout.glyphRuns(from, length)) {
      EXPECT_EQ(run.rawFont().familyName().toStdString(), tavrune::colourEmojiFamily().toStdString())
          << "U+" << std::hex << c;
    }
  }
  EXPECT_GE(squares, 10) << "two rows of five squares";
  const QImage drawn = grid->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  bool green = false;
  bool yellow = false;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      const QColor c = drawn.pixelColor(x, y);
      green = green || (c.green() > c.red() + 40 && c.green() > c.blue() + 40);
      yellow = yellow || (c.red() > 200 && c.green() > 150 && c.blue() < 120);
    }
  }
  EXPECT_TRUE(green) << "no green square drawn";
  EXPECT_TRUE(yellow || !grid->text().contains(QString::fromUcs4(U"\U0001F7E8"))) << "no yellow square drawn";
}

// A keyboard user never clicks: the page opens with its field taking the
// keys, and after Enter the next word goes there too, not to the back arrow
// (whose Enter would close the page).
TEST_F(DailyWordJourney, TheWordsAreTypedWithoutEverClickingTheField) {
  if (stopped()) return;
  openDailyWord();
  const QString lang = tavrune::L10n::lang();
  const auto typeWhereTheFocusIs = [](const QString& word) {
    ASSERT_TRUE(JourneyClient::settle([] { return QApplication::focusWidget() != nullptr; })) << "no focus at all";
    QTest::keyClicks(QApplication::focusWidget(), word);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  };
  ASSERT_NO_FATAL_FAILURE(typeWhereTheFocusIs(wrongWord(lang)));
  ASSERT_TRUE(JourneyClient::settle([&] { return rowWord(0) == wrongWord(lang); }))
      << "the first word went nowhere: the field had no focus when the page opened (it went to "
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing") << ")";
  ASSERT_NO_FATAL_FAILURE(typeWhereTheFocusIs(todaysWord(lang)));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("dw_won")), nullptr)
      << "the second word went nowhere: the focus left the field after the first";
  EXPECT_NE(JourneyClient::find(QStringLiteral("dw_grid")), nullptr) << "Enter closed the page";
  EXPECT_EQ(rowWord(1), todaysWord(lang));
}

// Two words that miss, typed and sent with the keys alone: each lands in
// its row, and the focus stays in the field for the next.
TEST_F(DailyWordJourney, TwoGuessesInARowFromTheKeyboardAlone) {
  if (stopped()) return;
  openDailyWord();
  const QString lang = tavrune::L10n::lang();
  QStringList misses;
  for (const char* w : {"apple", "bread", "candy"}) {
    if (QLatin1String(w) != todaysWord(lang) && misses.size() < 2) misses << QString::fromLatin1(w);
  }
  ASSERT_EQ(misses.size(), 2);
  const auto focusName = [] {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string("nothing");
  };
  for (int row = 0; row < 2; ++row) {
    ASSERT_TRUE(JourneyClient::settle([] {
      QWidget* focus = QApplication::focusWidget();
      return focus && focus->objectName() == QLatin1String("dw_field");
    })) << "before guess " << row + 1 << " the keys go to " << focusName();
    QTest::keyClicks(QApplication::focusWidget(), misses[row]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(JourneyClient::settle([&] { return rowWord(row) == misses[row]; }))
        << "guess " << row + 1 << " is not in row " << row + 1;
  }
  EXPECT_EQ(rowWord(0), misses[0]) << "the first row kept its word";
  EXPECT_EQ(rowWord(2), QString());
  ASSERT_TRUE(JourneyClient::settle([] {
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->objectName() == QLatin1String("dw_field") && focus->isVisible();
  })) << "after two guesses the keys go to " << focusName();
  auto* field = JourneyClient::find<QLineEdit>(QStringLiteral("dw_field"));
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->text().isEmpty());
  EXPECT_NE(JourneyClient::find(QStringLiteral("dw_grid")), nullptr) << "the page is still open";
  EXPECT_EQ(JourneyClient::find(QStringLiteral("dw_won")), nullptr);
}

// A guess is kept on the device for the day: leaving the page and coming
// back shows the board again, and the open row takes the next guess.
TEST_F(DailyWordJourney, TheDaysBoardComesBackWhenThePageOpensAgain) {
  if (stopped()) return;
  const QString english = wrongWord(QStringLiteral("en"));
  openDailyWord();
  ASSERT_NO_FATAL_FAILURE(guess(english, 0));
  ASSERT_NO_FATAL_FAILURE(backHome());
  openDailyWord();
  EXPECT_EQ(rowWord(0), english) << "the board of the day is gone";
  EXPECT_EQ(rowWord(1), QString());
  ASSERT_NO_FATAL_FAILURE(guess(todaysWord(QStringLiteral("en")), 1));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("dw_won")), nullptr);
  ASSERT_TRUE(client.settleReceived("POST", "/word/daily"));
  EXPECT_EQ(client.service().last("POST", "/word/daily")->jsonObject().value("guesses").toInt(), 2);
}

}  // namespace
