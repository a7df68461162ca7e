// Demo daily word records per account and day, on the service's clock (UTC
// days): GET "/word/daily" is the day's record with the streak of days
// played in a row; POST "/word/daily" {"guesses", "solved"} records the day
// once, a second result for it answers 409.

#include "demo_world.h"

#include "core/time/clock.h"

#include <QDate>
#include <QHash>
#include <QMap>

#include <memory>

namespace tavrune::devservice {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

namespace {

struct DailyWordDemoDay {
  int guesses = 0;
  bool solved = false;
};

using DailyWordDemoRecords = QHash<QString, QMap<qint64, DailyWordDemoDay>>;  // user -> day number -> result

qint64 dailyWordDemoToday() { return QDate(1970, 1, 1).daysTo(Clock::instance().now().date()); }

// Days played in a row up to today, or up to yesterday while today is open.
int dailyWordDemoStreak(const QMap<qint64, DailyWordDemoDay>& days, qint64 today) {
  qint64 day = days.contains(today) ? today : today - 1;
  int streak = 0;
  while (days.contains(day)) {
    ++streak;
    --day;
  }
  return streak;
}

void installDailyWordDemo(FakeService& service, const DemoAccount&) {
  DemoWorld* w = &DemoWorld::of(service);
  auto records = std::make_shared<DailyWordDemoRecords>();
  w->onSignedIn("GET", "/word/daily", [records](const RecordedRequest&, const QString& me) {
    const qint64 today = dailyWordDemoToday();
    const QMap<qint64, DailyWordDemoDay>& days = (*records)[me.toLower()];
    const DailyWordDemoDay result = days.value(today);
    return FakeReply::json(QJsonObject{{"date", QDate(1970, 1, 1).addDays(today).toString(Qt::ISODate)},
                                       {"played", days.contains(today)},
                                       {"guesses", result.guesses},
                                       {"solved", result.solved},
                                       {"streak", dailyWordDemoStreak(days, today)}});
  });
  w->onSignedIn("POST", "/word/daily", [records](const RecordedRequest& r, const QString& me) {
    const QJsonObject b = r.jsonObject();
    const int guesses = b.value("guesses").toInt(0);
    if (!b.value("guesses").isDouble() || guesses < 1 || guesses > 6 || !b.value("solved").isBool()) {
      return FakeReply::error("guesses 1-6 and solved required", 400);
    }
    const qint64 today = dailyWordDemoToday();
    QMap<qint64, DailyWordDemoDay>& days = (*records)[me.toLower()];
    if (days.contains(today)) return FakeReply::error("already played today", 409);
    days.insert(today, {guesses, b.value("solved").toBool()});
    return FakeReply::json(QJsonObject{{"streak", dailyWordDemoStreak(days, today)}});
  });
}

const DemoRegistration kDailyWordDemoRegistration("daily word", &installDailyWordDemo);

}  // namespace

}  // namespace tavrune::devservice
