/*
 * Checks how the notification settings controller keeps keywords, quiet hours and the default
 * level in line with the service. A switch of quiet hours shows in the controller at once and is
 * then posted. When a save of keywords or quiet hours fails, the controller reports error_occurred
 * and goes back to what the service holds, which is why many tests script the GET along with the
 * POST. The fixture supplies the device's zone offset and collects the messages.
 */
#include "features/home/settings/domain/settings_rules.h"
#include "features/home/settings/presentation/controllers/notification_section_controller.h"

#include "features/home/settings/settings_env.h"

#include <limits>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// start and end are doubles so that a test can send fractions and values no int can hold. A null
// tz leaves the key out altogether. The bare 3 among the zones is junk that a reader has to skip,
// leaving three zones.
QJsonObject quietReply(bool enabled, double start, double end, const QString& tz, bool activeNow = false) {
  QJsonObject quiet{{"enabled", enabled}, {"start", start}, {"end", end}};
  if (!tz.isNull()) quiet.insert("tz", tz);
  return QJsonObject{{"quiet", quiet},
                     {"zones", QJsonArray{QJsonObject{{"tz", "Europe/London"}, {"offset", 0}},
                                          QJsonObject{{"tz", "Europe/Istanbul"}, {"offset", 180}},
                                          QJsonObject{{"tz", "Asia/Qatar"}, {"offset", 180.0}}, QJsonValue(3)}},
                     {"activeNow", activeNow}};
}

class NotificationSectionTest : public SettingsEnv {
 protected:
  // The offset is read through a callback, so a test can change it after the controller exists.
  // The controller is also the context of the connection, which therefore ends with it, while
  // messages stays with the fixture and gathers from every controller a test makes.
  std::unique_ptr<NotificationSectionController> controller() {
    auto c = std::make_unique<NotificationSectionController>(*container);
    c->utcOffsetMinutes = [this] { return offset; };
    QObject::connect(c.get(), &NotificationSectionController::message, c.get(), [this](const QString& k) { messages << k; });
    return c;
  }
  // Minutes ahead of UTC; 180 matches two zones in quietReply, Europe/Istanbul and Asia/Qatar.
  int offset = 180;
  QStringList messages;
};

}  // namespace

TEST_F(NotificationSectionTest, KeywordsAreTrimmedUniqueAndAtMostTwentyFive) {
  auto c = controller();
  EXPECT_FALSE(c->addKeyword("   "));
  EXPECT_TRUE(c->addKeyword("  Raid "));
  // Duplicates are found without regard to case, and the spelling entered first stays.
  EXPECT_FALSE(c->addKeyword("raid"));
  EXPECT_EQ(c->keywords, QStringList{"Raid"});
  // "Raid" is already in the list, so counting from 1 adds one fewer than the limit and fills it
  // to exactly 25.
  for (int i = 1; i < kMaxNotifKeywords; ++i) EXPECT_TRUE(c->addKeyword(QStringLiteral("k%1").arg(i)));
  EXPECT_EQ(c->keywords.size(), 25);
  EXPECT_FALSE(c->addKeyword("one more"));
  // addKeyword changes only the list; sending it is left to saveKeywords.
  EXPECT_EQ(service.requests().size(), 0);
}

TEST_F(NotificationSectionTest, AKeywordSaveTheServiceRefusesShowsTheServiceListAgain) {
  // This is the list a refused save has to fall back to: boss without loot.
  service.on("GET", "/notifications/prefs", FakeReply::json(QJsonObject{{"prefs", QJsonArray{}}, {"keywords", QJsonArray{"boss"}}}));
  auto c = controller();
  c->keywords = {"boss"};
  ASSERT_TRUE(c->addKeyword("loot"));
  service.on("POST", "/notifications/keywords", FakeReply::json(QJsonObject{}));
  EXPECT_TRUE(await(c->saveKeywords()));
  EXPECT_EQ(onlyBody("POST", "/notifications/keywords"), (QJsonObject{{"keywords", QJsonArray{"boss", "loot"}}}));
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(AppSettings::notifKeywords, (QStringList{"boss", "loot"}));

  // An error status and a lost connection have to end alike. The keywords are set again in each
  // round, because the round before took loot out.
  for (const FakeReply& refusal : {FakeReply::error("no", 500), FakeReply::dropped()}) {
    messages.clear();
    c->keywords = {"boss", "loot"};
    service.on("POST", "/notifications/keywords", refusal);
    EXPECT_FALSE(await(c->saveKeywords()));
    EXPECT_EQ(messages, QStringList{"error_occurred"});
    EXPECT_EQ(c->keywords, QStringList{"boss"});
    EXPECT_EQ(AppSettings::notifKeywords, QStringList{"boss"});
  }
}

TEST_F(NotificationSectionTest, QuietHoursLoadTruncatesAndPicksTheDevicesZone) {
  auto c = controller();
  // 1290.7 is cut to 1290, which is 21 * 60 + 30 and so 21:30. The reply names no zone, so the
  // device's offset of 180 decides; of the two zones that match, the first in the list is taken.
  service.on("GET", "/notifications/quiet", FakeReply::json(quietReply(true, 1290.7, 420, QString())));
  await(c->loadQuietHours());
  EXPECT_TRUE(c->quietOn);
  EXPECT_EQ(hhmm(c->quietStart), "21:30");
  EXPECT_EQ(c->quietTz, "Europe/Istanbul");
  EXPECT_EQ(c->zones.size(), 3);
  EXPECT_EQ(c->zoneMenuValue(), "Europe/Istanbul");

  // No listed zone has the offset 330, so UTC is used. It is not in the list either, so the menu
  // gets an empty value instead of a choice it does not have.
  offset = 330;
  await(c->loadQuietHours());
  EXPECT_EQ(c->quietTz, "UTC");
  EXPECT_EQ(c->zoneMenuValue(), "");

  // In a partial reply a missing enabled counts as off. The zone the service names goes before the
  // device's offset, which is still 330 here.
  service.on("GET", "/notifications/quiet", FakeReply::json(QJsonObject{{"quiet", QJsonObject{{"tz", "Asia/Qatar"}}}, {"activeNow", true}}));
  await(c->loadQuietHours());
  EXPECT_FALSE(c->quietOn);
  EXPECT_TRUE(c->quietActiveNow);
  EXPECT_EQ(c->quietStart, 1290);  // absent: kept
  EXPECT_EQ(c->quietTz, "Asia/Qatar");

  // A failed load keeps the earlier values and says nothing, unlike a failed save.
  service.on("GET", "/notifications/quiet", FakeReply::error("x", 500));
  await(c->loadQuietHours());
  EXPECT_TRUE(c->quietActiveNow);
  EXPECT_TRUE(messages.isEmpty());
}

// Minutes and zone offsets past the integer range hold at its ends.
TEST_F(NotificationSectionTest, QuietHoursFarOutsideTheIntegerRangeSaturate) {
  auto c = controller();
  // Converting a double that does not fit an int is undefined in C++, so the limits have to be
  // applied before the conversion.
  service.on("GET", "/notifications/quiet", FakeReply::json(quietReply(true, 1e20, -1e20, QString())));
  await(c->loadQuietHours());
  EXPECT_EQ(c->quietStart, std::numeric_limits<int>::max());
  EXPECT_EQ(c->quietEnd, std::numeric_limits<int>::min());
}

TEST_F(NotificationSectionTest, ASuccessfulSaveSendsTheWindowAndReadsItBack) {
  auto c = controller();
  // activeNow is true only in this reply, so finding it set after the save shows that the read
  // that follows was taken over.
  service.on("GET", "/notifications/quiet", FakeReply::json(quietReply(true, 1320, 420, "Europe/London", true)));
  service.on("POST", "/notifications/quiet", FakeReply::json(QJsonObject{{"ok", true}}));
  c->quietTz = "Europe/London";
  // Nothing was loaded, so the 1320 and 420 in the body are the controller's own starting values,
  // 22:00 and 07:00.
  EXPECT_TRUE(await(c->setQuietOn(true)));
  EXPECT_EQ(onlyBody("POST", "/notifications/quiet"),
            (QJsonObject{{"enabled", true}, {"start", 1320}, {"end", 420}, {"tz", "Europe/London"}}));
  EXPECT_EQ(service.count("GET", "/notifications/quiet"), 1);
  EXPECT_TRUE(c->quietActiveNow);
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(NotificationSectionTest, ARefusedSaveShowsWhatTheServiceHolds) {
  struct Case {
    const char* name;
    FakeReply reply;
  };
  // The service still has quiet hours on, 23:00 to 06:00.
  const QList<Case> cases{{"500", FakeReply::error("no", 500)},
                          {"400", FakeReply::error("bad tz", 400)},
                          {"refused connection", FakeReply::dropped()}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    messages.clear();
    // With the log emptied each round, the two GETs counted below are this round's load and the
    // read after the refused save.
    service.clearLog();
    auto c = controller();
    service.on("GET", "/notifications/quiet", FakeReply::json(quietReply(true, 1380, 360, "Europe/London")));
    await(c->loadQuietHours());
    service.on("POST", "/notifications/quiet", k.reply);
    // Turning quiet hours off used to leave them shown off although the
    // service kept them on.
    EXPECT_FALSE(await(c->setQuietOn(false)));
    EXPECT_TRUE(c->quietOn);
    EXPECT_EQ(c->quietStart, 1380);
    EXPECT_EQ(messages, QStringList{"error_occurred"});
    EXPECT_EQ(service.count("GET", "/notifications/quiet"), 2);

    messages.clear();
    // A refused change of time is undone as well: 60 would be 01:00, and the start has to be 1380
    // again.
    EXPECT_FALSE(await(c->setQuietTime(true, 60)));
    EXPECT_EQ(c->quietStart, 1380);
    EXPECT_EQ(messages, QStringList{"error_occurred"});
  }
}

TEST_F(NotificationSectionTest, ATimedOutSaveIsAFailureToo) {
  auto c = controller();
  service.on("GET", "/notifications/quiet", FakeReply::json(quietReply(false, 1320, 420, "Europe/London")));
  service.on("POST", "/notifications/quiet", FakeReply::held());
  // Stays empty until the save returns, which tells a save still running from one that gave false.
  // The save is launched and not awaited, because the test has to move the clock while it is
  // pending.
  std::optional<bool> saved;
  auto task = launch([&]() -> QCoro::Task<> { saved = co_await c->setQuietOn(true); });
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_TRUE(c->quietOn);  // moves at once
  // The held request never gets an answer, so only the passing of time can end the save. Moving
  // the test's clock brings that about without a real wait.
  clock->advance(30'000);
  ASSERT_TRUE(spinUntil([&] { return saved.has_value(); }));
  EXPECT_FALSE(*saved);
  EXPECT_FALSE(c->quietOn);
  EXPECT_EQ(messages, QStringList{"error_occurred"});
  service.releaseHeld();
}

TEST_F(NotificationSectionTest, WhenNothingAnswersTheLastConfirmedValuesComeBack) {
  auto c = controller();
  service.on("GET", "/notifications/quiet", FakeReply::json(quietReply(true, 1380, 360, "Europe/London")));
  // This load is what confirms 23:00 to 06:00. With the read after the save broken too, it is the
  // only source for the values that come back.
  await(c->loadQuietHours());
  // The connection breaks for the save and for the read after it.
  service.on("POST", "/notifications/quiet", FakeReply::dropped());
  service.on("GET", "/notifications/quiet", FakeReply::dropped());
  EXPECT_FALSE(await(c->setQuietOn(false)));
  EXPECT_TRUE(c->quietOn);
  EXPECT_EQ(c->quietStart, 1380);
  EXPECT_EQ(c->quietTz, "Europe/London");
  EXPECT_EQ(messages, QStringList{"error_occurred"});
}

TEST_F(NotificationSectionTest, PreferencesLoadReplacesKeywordsAndLevel) {
  AppSettings::notifKeywords = {"local"};
  auto c = controller();
  // Local values are shown until the service answers; its list then replaces them and is not
  // merged, so "local" is gone after the load.
  c->takeLocalValues();
  EXPECT_EQ(c->keywords, QStringList{"local"});
  EXPECT_EQ(c->globalLevel, "all");
  service.on("GET", "/notifications/prefs",
             FakeReply::json(QJsonObject{{"prefs", QJsonArray{QJsonObject{{"scopeType", "global"}, {"scopeId", ""}, {"level", "mentions"}}}},
                                         {"keywords", QJsonArray{"remote"}}}));
  await(c->loadPrefs());
  EXPECT_EQ(c->keywords, QStringList{"remote"});
  EXPECT_EQ(c->globalLevel, "mentions");

  service.on("GET", "/notifications/prefs", FakeReply::error("x", 500));
  await(c->loadPrefs());
  EXPECT_EQ(c->keywords, QStringList{"remote"});
}

TEST_F(NotificationSectionTest, TheDefaultLevelGoesToTheServiceAsTheGlobalScope) {
  service.on("POST", "/notifications/prefs", FakeReply::json(QJsonObject{}));
  auto c = controller();
  // The default level is an ordinary preference whose scope is global and whose scopeId is empty.
  await(c->setGlobalLevel("nothing"));
  EXPECT_EQ(c->globalLevel, "nothing");
  EXPECT_EQ(AppSettings::globalNotifLevel(), "nothing");
  const QJsonObject body = onlyBody("POST", "/notifications/prefs");
  EXPECT_EQ(body.value("scopeType"), "global");
  EXPECT_EQ(body.value("scopeId"), "");
  EXPECT_EQ(body.value("level"), "nothing");
}
