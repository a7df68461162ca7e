#include "journeys/journey_fixture.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "features/games/daily_word/domain/daily_word_rules.h"
#include "features/games/kelime/domain/kelime_logic.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using tavrune::journeys::JourneyClient;

class DailyWordJourney : public tavrune::journeys::SignedInJourney {};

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
}

}  // namespace
