/*
 * Pins down the analytics client on three levels: the pure rules for names, parameters, ids and
 * sessions, the queue that stores events and uploads them in batches, and the observer that turns
 * route changes into screen views. The queue tests share a fixture with a virtual clock, in-memory
 * preferences and a fake HTTP service. A test may seed the preferences, calls start(), which reads
 * them, then logs events or moves the clock, and checks the queue, the preferences or the requests
 * that arrived. The observer tests collect reports through a log function and reset the observers'
 * shared state at both ends.
 */
#include "core/analytics/analytics.h"
#include "core/analytics/analytics_logic.h"
#include "core/analytics/analytics_observer.h"
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/memory_preferences_store.h"
#include "core/router/pending_codes.h"
#include "core/router/router.h"
#include "core/session/session_notifier.h"
#include "core/time/clock.h"
#include "support/fake_service.h"
#include "support/test_async.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::FakeReply;
using tavrune::testing::FakeService;
using tavrune::testing::spinUntil;

TEST(AnalyticsLogic, NamesFollowTheRule) {
  EXPECT_TRUE(isValidAnalyticsName(QStringLiteral("screen_view")));
  // The limit is 40 characters: one letter plus 39 passes, one letter plus 40 makes 41 and fails.
  EXPECT_TRUE(isValidAnalyticsName(QStringLiteral("a") + QString(39, QLatin1Char('b'))));
  EXPECT_FALSE(isValidAnalyticsName(QStringLiteral("a") + QString(40, QLatin1Char('b'))));
  for (const char* bad : {"Screen_view", "1st", "_x", "with-hyphen", ""}) {
    EXPECT_FALSE(isValidAnalyticsName(QString::fromLatin1(bad))) << bad;
  }
}

TEST(AnalyticsLogic, ParametersAreCleaned) {
  QVariantMap many;
  // The two-digit padding makes key order match number order, and a QVariantMap iterates by key,
  // so the 25 kept are p00 to p24.
  for (int i = 0; i < 30; ++i) many.insert(QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')), i);
  many.insert(QStringLiteral("a-hyphen"), 1);
  const QJsonObject kept = sanitizeAnalyticsParams(many);
  EXPECT_EQ(kept.size(), 25);
  EXPECT_FALSE(kept.contains(QStringLiteral("a-hyphen")));
  // The hyphenated key sorts ahead of p00. Had it used up one of the 25 places before being thrown
  // out, p24 would be missing here.
  EXPECT_TRUE(kept.contains(QStringLiteral("p24")));
  EXPECT_FALSE(kept.contains(QStringLiteral("p25")));

  // Text is cut to 100 characters, while a list or a null value drops its key; numbers and
  // booleans pass unchanged.
  const QJsonObject mixed = sanitizeAnalyticsParams(QVariantMap{{"text", QString(150, QLatin1Char('x'))},
                                                                {"list", QVariantList{1, 2}},
                                                                {"flag", true},
                                                                {"real", 1.5},
                                                                {"none", QVariant()}});
  EXPECT_EQ(mixed.value("text").toString().size(), 100);
  EXPECT_FALSE(mixed.contains("list"));
  EXPECT_FALSE(mixed.contains("none"));
  EXPECT_EQ(mixed.value("flag").toBool(), true);
  EXPECT_EQ(mixed.value("real").toDouble(), 1.5);
  EXPECT_TRUE(sanitizeAnalyticsParams(std::nullopt).isEmpty());
}

TEST(AnalyticsLogic, IdsAreVersionFourUuids) {
  const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
  const QString a = newAnalyticsId();
  EXPECT_TRUE(uuid.match(a).hasMatch()) << a.toStdString();
  EXPECT_NE(a, newAnalyticsId());
}

TEST(AnalyticsLogic, SessionsExpireAfterThirtyMinutes) {
  // No earlier event counts as expired, and the limit itself is already too late: one millisecond
  // less still continues the session.
  EXPECT_TRUE(analyticsSessionExpired(std::nullopt, 1000));
  EXPECT_FALSE(analyticsSessionExpired(0, kAnalyticsSessionTimeoutMs - 1));
  EXPECT_TRUE(analyticsSessionExpired(0, kAnalyticsSessionTimeoutMs));
  // The versions differ in the build number alone, and that is enough for an update. With no
  // previous version there is nothing to update from.
  const auto t = analyticsLaunchTransitions(true, QStringLiteral("1.0.0+0"), QStringLiteral("1.0.0+1"));
  EXPECT_TRUE(t.update);
  EXPECT_FALSE(t.firstOpen);
  EXPECT_FALSE(analyticsLaunchTransitions(false, QString(), QStringLiteral("1")).update);
}

namespace {

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppSettings::resetForTesting();
    service.on("POST", "/analytics/collect", FakeReply::json(QJsonObject{}));
  }
  void TearDown() override { AppSettings::resetForTesting(); }

  // Hands over a function, not a value, so a token set or reset after the start is seen by later
  // uploads. Kept out of SetUp so that a test can seed prefs first.
  void start() { await(analytics.init([this] { return token; }, prefs)); }
  QStringList names() const {
    QStringList out;
    for (const auto& e : analytics.queue()) out << e.value("name").toString();
    return out;
  }
  QJsonObject lastEvent() const { return analytics.queue().last(); }

  ScopedVirtualClock clock;
  FakeService service;
  std::shared_ptr<MemoryPreferencesStore> prefs = std::make_shared<MemoryPreferencesStore>();
  std::optional<QString> token;
  // Takes its address from service, so it has to be declared after it; it is then also destroyed
  // before it.
  Analytics analytics{QUrl(service.baseUrl())};
};

}  // namespace

TEST_F(AnalyticsTest, AFirstStartRecordsSessionFirstOpenAndAppOpen) {
  start();
  // Empty preferences hold no session, no first-open mark and no previous version, so these three
  // events appear and app_update does not. Later tests count on the three: their loops log 117,
  // 57, 17, 497 or 97 events to reach 120, 60, 20, 500 or 100.
  EXPECT_EQ(names(), (QStringList{"session_start", "first_open", "app_open"}));
  EXPECT_FALSE(analytics.anonId().isEmpty());
  EXPECT_EQ(prefs->getString("analytics_anon_id"), std::optional<QString>(analytics.anonId()));
  EXPECT_EQ(prefs->getBool("analytics_first_open_sent"), std::optional<bool>(true));
  EXPECT_EQ(prefs->getString("analytics_last_version"), std::optional<QString>(QStringLiteral("1.0.0+1")));
  for (const auto& e : analytics.queue()) EXPECT_EQ(e.value("sessionId").toString(), analytics.sessionId());
}

TEST_F(AnalyticsTest, ANewVersionRecordsTheUpdateAndKeepsTheStoredSession) {
  prefs->setBool("analytics_first_open_sent", true);
  prefs->setString("analytics_last_version", "0.9.0+4");
  prefs->setString("analytics_anon_id", "anon-1");
  prefs->setString("analytics_session_id", "sess-1");
  prefs->setInt("analytics_last_event_ms", clock->nowMs() - 60'000);
  // The second entry is not JSON. Loading must skip it and still keep the login event beside it.
  prefs->setStringList("analytics_queue", {R"({"name":"login","ts":1,"sessionId":"sess-1","params":{}})", "junk"});
  start();
  EXPECT_EQ(analytics.anonId(), QStringLiteral("anon-1"));
  EXPECT_EQ(analytics.sessionId(), QStringLiteral("sess-1")) << "a restart within 30 minutes continues the session";
  EXPECT_EQ(names(), (QStringList{"login", "app_update", "app_open"}));
  EXPECT_EQ(analytics.queue()[1].value("params").toObject().value("previous_app_version").toString(),
            QStringLiteral("0.9.0+4"));
}

TEST_F(AnalyticsTest, EventsCarryEngagedTimeAndOpenNewSessionsAfterAGap) {
  start();
  analytics.log(QStringLiteral("message_send"), QVariantMap{{"chat_type", "dm"}});
  clock->advance(10'000);
  analytics.log(QStringLiteral("message_send"));
  EXPECT_EQ(lastEvent().value("params").toObject().value("engagement_time_msec").toInteger(), 10'000);
}

TEST_F(AnalyticsTest, AnEventHoursAfterTheLastOneOpensANewSession) {
  // The machine slept: no timer ran between the stored last event and now.
  prefs->setBool("analytics_first_open_sent", true);
  prefs->setString("analytics_last_version", "1.0.0+1");
  prefs->setString("analytics_session_id", "old-session");
  prefs->setInt("analytics_last_event_ms", clock->nowMs() - 2LL * 3600 * 1000);
  start();
  EXPECT_EQ(names(), (QStringList{"session_start", "app_open"}));
  EXPECT_NE(analytics.sessionId(), QStringLiteral("old-session"));
  // The gap was 7'200'000 ms, but engaged time is capped at the 30-minute session limit, 1'800'000
  // ms.
  EXPECT_EQ(lastEvent().value("params").toObject().value("engagement_time_msec").toInteger(), 1'800'000);
  EXPECT_EQ(lastEvent().value("sessionId").toString(), analytics.sessionId());
}

TEST_F(AnalyticsTest, InvalidNamesAndADisabledSwitchRecordNothing) {
  start();
  const auto before = analytics.queue().size();
  analytics.log(QStringLiteral("Login"));
  analytics.log(QString(41, QLatin1Char('a')));
  EXPECT_EQ(analytics.queue().size(), before);

  // Switching off empties the queue in memory, removes its stored copy and saves the switch
  // itself.
  analytics.setEnabled(false);
  EXPECT_TRUE(analytics.queue().isEmpty());
  EXPECT_FALSE(prefs->contains("analytics_queue"));
  EXPECT_EQ(prefs->getBool("analyticsEnabled"), std::optional<bool>(false));
  analytics.log(QStringLiteral("login"));
  EXPECT_TRUE(analytics.queue().isEmpty());

  analytics.setEnabled(true);
  EXPECT_EQ(names().last(), QStringLiteral("app_open"));
}

TEST_F(AnalyticsTest, UploadsInBatchesOfFiftyOnlyWithAToken) {
  start();
  // Three start events plus 117 make 120, sent as 50, 50 and 20. With a token set before this
  // loop, uploads would start at 20 queued events and the batches would come out differently.
  for (int i = 0; i < 117; ++i) analytics.log(QStringLiteral("screen_view"));
  ASSERT_EQ(analytics.queue().size(), 120);
  await(analytics.flush());
  EXPECT_EQ(service.count("POST", "/analytics/collect"), 0) << "no token, no upload";

  token = QStringLiteral("tok");
  await(analytics.flush());
  const auto posts = service.requestsTo("POST", "/analytics/collect");
  ASSERT_EQ(posts.size(), 3);
  EXPECT_EQ(posts[0].jsonObject().value("events").toArray().size(), 50);
  EXPECT_EQ(posts[1].jsonObject().value("events").toArray().size(), 50);
  EXPECT_EQ(posts[2].jsonObject().value("events").toArray().size(), 20);
  EXPECT_EQ(posts[0].header("Authorization"), QStringLiteral("Bearer tok"));
  EXPECT_EQ(posts[0].jsonObject().value("anonId").toString(), analytics.anonId());
  EXPECT_TRUE(analytics.queue().isEmpty());
  // The default of one entry makes a missing key fail too: the stored list has to be there and be
  // empty.
  EXPECT_TRUE(prefs->getStringList("analytics_queue").value_or(QStringList{"x"}).isEmpty());
}

TEST_F(AnalyticsTest, ARefusedBatchIsDroppedAndTheRestStillGoes) {
  start();
  for (int i = 0; i < 57; ++i) analytics.log(QStringLiteral("screen_view"));
  token = QStringLiteral("tok");
  // Sixty events make batches of 50 and 10. The 400 drops the first batch for good and the upload
  // goes on; the 10 then succeed, so two requests leave the queue empty.
  service.onSequence("POST", "/analytics/collect",
                     {FakeReply::error("bad", 400), FakeReply::json(QJsonObject{})});
  await(analytics.flush());
  EXPECT_EQ(service.count("POST", "/analytics/collect"), 2);
  EXPECT_TRUE(analytics.queue().isEmpty());

  // Three events stay under the 20 that start an upload, so none is sent before the 503 is in
  // place.
  for (int i = 0; i < 3; ++i) analytics.log(QStringLiteral("screen_view"));
  service.on("POST", "/analytics/collect", FakeReply::error("later", 503));
  await(analytics.flush());
  EXPECT_EQ(analytics.queue().size(), 3) << "other failures keep the events";
}

TEST_F(AnalyticsTest, TwentyQueuedEventsStartAnUploadAndTheTimerFlushes) {
  token = QStringLiteral("tok");
  start();
  // With the three start events the loop's last log is the twentieth, which starts the upload
  // without a flush() call.
  for (int i = 0; i < 17; ++i) analytics.log(QStringLiteral("screen_view"));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/analytics/collect") == 1; }));
  // The request arriving is not the end: its events leave the queue once the reply is handled. The
  // login below is then alone in the queue, far under 20, so the second request has to come from
  // the timer.
  ASSERT_TRUE(spinUntil([&] { return analytics.queue().isEmpty(); }));
  analytics.log(QStringLiteral("login"));
  clock->advance(Analytics::kFlushEveryMs);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/analytics/collect") == 2; }));
}

TEST_F(AnalyticsTest, GoingToTheBackgroundReportsEngagementAndComingBackOpensAgain) {
  start();
  clock->advance(42'000);
  analytics.onLifecycle(AppLifecycle::Hidden);
  EXPECT_EQ(names().last(), QStringLiteral("user_engagement"));
  EXPECT_EQ(lastEvent().value("params").toObject().value("engagement_time_msec").toInteger(), 42'000);
  EXPECT_EQ(prefs->getStringList("analytics_queue")->size(), analytics.queue().size()) << "stored at once";
  // Paused comes after Hidden here, and this second step must not report the same engagement
  // again.
  analytics.onLifecycle(AppLifecycle::Paused);
  EXPECT_EQ(names().count(QStringLiteral("user_engagement")), 1);
  analytics.onLifecycle(AppLifecycle::Resumed);
  EXPECT_EQ(names().last(), QStringLiteral("app_open"));
}

TEST_F(AnalyticsTest, AnUploadRemovesOnlyTheEventsItSent) {
  start();
  // Fills the queue to its cap of 500, with the token still unset so that no upload starts early.
  for (int i = 0; i < 497; ++i) analytics.log(QStringLiteral("early"), QVariantMap{{"i", i}});
  ASSERT_EQ(analytics.queue().size(), 500);
  token = QStringLiteral("tok");
  service.on("POST", "/analytics/collect", FakeReply::held());
  auto upload = analytics.flush();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));

  // While the first batch is on its way the cap pushes it (and ten more) out.
  for (int i = 0; i < 60; ++i) analytics.log(QStringLiteral("late"), QVariantMap{{"i", i}});
  ASSERT_EQ(analytics.queue().size(), 500);
  // The 60 new events pushed out the three start events and early 0 to 56, so the oldest left is
  // early 57. The batch on its way held the start events and early 0 to 46.
  const QJsonObject oldestLeft = analytics.queue().first();

  // Set before the release, because the upload goes on to its second batch once the first is
  // answered.
  service.on("POST", "/analytics/collect", FakeReply::error("later", 503));
  service.releaseHeld(FakeReply::json(QJsonObject{}));
  await(std::move(upload));
  ASSERT_EQ(service.count("POST", "/analytics/collect"), 2) << "the second batch fails and stops the upload";
  const auto left = analytics.queue();
  ASSERT_EQ(left.size(), 500) << "none of the sent events was still queued, so nothing is removed";
  // Removing the first 50 by position would take early 57 to 106, which the service has not
  // accepted.
  EXPECT_EQ(left.first(), oldestLeft);
  EXPECT_EQ(left.last().value("name").toString(), QStringLiteral("late"));
  EXPECT_EQ(left.last().value("params").toObject().value("i").toInt(), 59);
}

TEST_F(AnalyticsTest, SwitchingOffDuringAnUploadStopsItAndKeepsLaterEvents) {
  start();
  for (int i = 0; i < 97; ++i) analytics.log(QStringLiteral("screen_view"));
  token = QStringLiteral("tok");
  service.on("POST", "/analytics/collect", FakeReply::held());
  auto upload = analytics.flush();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));

  analytics.setEnabled(false);
  // A hundred events make two batches, so one was still waiting at the switch. It would succeed
  // and be counted if it went out, which gives the count of one below its meaning.
  service.on("POST", "/analytics/collect", FakeReply::json(QJsonObject{}));
  service.releaseHeld(FakeReply::json(QJsonObject{}));
  await(std::move(upload));
  EXPECT_EQ(service.count("POST", "/analytics/collect"), 1) << "nothing more goes out once switched off";
  EXPECT_TRUE(analytics.queue().isEmpty());

  // Off and on again while a batch is out: the new "app_open" is not the
  // batch's and stays.
  token.reset();
  // With the token reset, neither app_open nor the 60 logs can start an upload before the held
  // reply is set up.
  analytics.setEnabled(true);
  for (int i = 0; i < 60; ++i) analytics.log(QStringLiteral("screen_view"));
  token = QStringLiteral("tok");
  service.clearLog();
  service.on("POST", "/analytics/collect", FakeReply::held());
  auto second = analytics.flush();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  analytics.setEnabled(false);
  analytics.setEnabled(true);
  ASSERT_EQ(names(), QStringList{"app_open"});
  // With a 503 waiting, app_open stays queued even if a further batch carries it, so it can go
  // missing only if the finished batch removed it.
  service.on("POST", "/analytics/collect", FakeReply::error("later", 503));
  service.releaseHeld(FakeReply::json(QJsonObject{}));
  await(std::move(second));
  EXPECT_EQ(names(), QStringList{"app_open"});
}

TEST(AnalyticsRouteObserver, ReportsEachNewPageOnceAcrossObservers) {
  AnalyticsRouteObserver::resetForTesting();
  QList<QVariantMap> views;
  auto log = [&views](const QString& name, const std::optional<QVariantMap>& params) {
    EXPECT_EQ(name, QStringLiteral("screen_view"));
    views << params.value_or(QVariantMap());
  };
  SessionNotifier session;
  Router router(session);
  AnalyticsRouteObserver root(router, log);
  AnalyticsRouteObserver shell(router, log);
  views.clear();
  root.routeShown(QStringLiteral("/home"), QStringLiteral("Home"));
  // Same path as the last report, so the second observer stays silent. The path alone decides: the
  // next call differs in class and is dropped as well, and an empty path is ignored.
  shell.routeShown(QStringLiteral("/home"), QStringLiteral("Home"));
  root.routeShown(QStringLiteral("/home"), QString());
  root.routeShown(QString(), QStringLiteral("Nothing"));
  shell.routeShown(QStringLiteral("/settings"), QString());
  ASSERT_EQ(views.size(), 2);
  EXPECT_EQ(views[0], (QVariantMap{{"screen_name", "/home"}, {"screen_class", "Home"}}));
  EXPECT_EQ(views[1], (QVariantMap{{"screen_name", "/settings"}})) << "no class when the route names none";
  AnalyticsRouteObserver::resetForTesting();
}

// A pop reports the page it left, as every step reports the route it was
// handed; the page shown again is not a new view. When that page was the
// last one reported, the pop reports nothing.
TEST(AnalyticsRouteObserver, APopReportsThePageLeftNotThePageShownAgain) {
  AnalyticsRouteObserver::resetForTesting();
  // An invite opened before would send every page to its acceptance.
  PendingInvite::resetForTesting();
  QStringList names;
  auto log = [&names](const QString&, const std::optional<QVariantMap>& params) {
    names << params.value_or(QVariantMap()).value(QStringLiteral("screen_name")).toString();
  };
  SessionNotifier session;
  session.signIn(QStringLiteral("me"), QStringLiteral("tok"));
  Router router(session);
  AnalyticsRouteObserver root(router, log);
  AnalyticsRouteObserver shell(router, log);
  router.go(QStringLiteral("/settings"));
  router.push(QStringLiteral("/notifications"));
  ASSERT_EQ(names, (QStringList{"/settings", "/notifications"}));

  names.clear();
  router.pop();
  EXPECT_EQ(names, QStringList()) << "the pop reported the page shown again";

  router.push(QStringLiteral("/notifications"));
  // Makes /friends the last report, so leaving /notifications below counts as news again.
  shell.routeShown(QStringLiteral("/friends"), QString());
  names.clear();
  router.pop();
  EXPECT_EQ(names, QStringList{"/notifications"}) << "the pop did not report the page it left";
  names.clear();
  router.pop();  // nothing to pop: no change, no report
  EXPECT_EQ(names, QStringList());
  router.push(QStringLiteral("/notifications"));
  router.pop();

  // Back to a page lower on the stack: each page above leaves, the top first.
  router.push(QStringLiteral("/premium"));
  router.push(QStringLiteral("/notifications"));
  // Without this the last report would be /notifications, and the first of the two expected names
  // would be missing.
  shell.routeShown(QStringLiteral("/friends"), QString());
  names.clear();
  router.bringToFront(QStringLiteral("/settings"));
  EXPECT_EQ(names, (QStringList{"/notifications", "/premium"}));
  AnalyticsRouteObserver::resetForTesting();
}

TEST(AnalyticsRouteObserver, ReportsTheRoutePatternNotTheFilledInPath) {
  AnalyticsRouteObserver::resetForTesting();
  QStringList names;
  auto log = [&names](const QString&, const std::optional<QVariantMap>& params) {
    const QVariantMap p = params.value_or(QVariantMap());
    names << p.value(QStringLiteral("screen_name")).toString() + QLatin1Char('|') +
                 p.value(QStringLiteral("screen_class")).toString();
  };
  SessionNotifier session;
  session.signIn(QStringLiteral("me"), QStringLiteral("tok"));
  Router router(session);
  AnalyticsRouteObserver observer(router, log);
  struct Case {
    const char* location;
    const char* pattern;
    const char* secret;
  };
  // The last part of each path names a person or a code, so reports must carry the pattern:
  // /g/gameSecret77 has to come out as /g/:code for name and class alike.
  const Case cases[] = {
      {"/dm/zeynep_private", "/dm/:peer", "zeynep_private"},
      {"/invite/Inv1teCode9", "/invite/:code", "Inv1teCode9"},
      {"/j/meetSecret42", "/j/:code", "meetSecret42"},
      {"/g/gameSecret77", "/g/:code", "gameSecret77"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    names.clear();
    router.go(QString::fromLatin1(c.location));
    for (const QString& n : names) EXPECT_FALSE(n.contains(QLatin1String(c.secret))) << n.toStdString();
    EXPECT_TRUE(names.contains(QString::fromLatin1(c.pattern) + QLatin1Char('|') + QString::fromLatin1(c.pattern)))
        << names.join(QLatin1Char(',')).toStdString();
    router.go(QStringLiteral("/settings"));
  }
  AnalyticsRouteObserver::resetForTesting();
}
