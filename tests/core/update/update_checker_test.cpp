/*
 * Feeds replies for the client version request through a fake service and checks what the update
 * checker makes of them: a verdict on the running version, the maintenance state and cached
 * sign-in settings. The virtual clock controls the limit of one check per two minutes. Another
 * part covers the report of the running version, which depends on a session token in the
 * process-wide token store.
 */
#include "core/app_kernel/app_settings.h"
#include "core/platform/credential_store_memory.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/service_status/service_status.h"
#include "core/time/clock.h"
#include "core/update/update_checker.h"
#include "support/fake_service.h"
#include "support/test_async.h"

#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::FakeReply;
using tavrune::testing::FakeService;

// With one argument the result tells how the running version, 1.0.0+1, stands to the given one: 1
// when it is newer, -1 when it is older. With two arguments the first is compared with the second.
TEST(CompareVersions, ComparesMajorMinorPatchAndBuild) {
  struct Case {
    const char* server;
    int expected;
  };
  // Missing parts count as 0, so "1.0.0" is build 0 and older than the running build 1, while "2"
  // means 2.0.0. Build 99 does not help 0.9.9, as the build is compared last. Blanks and a fourth
  // number are ignored.
  const QList<Case> cases = {
      {"1.0.0", 1},       {"1.0.0+1", 0},  {"1.0.0+2", -1}, {"1.0", 1},      {"1.0.1-beta", 1},
      {"1.0.1", -1},      {"0.9.9+99", 1}, {"2", -1},       {" 1 . 0 . 0 + 1 ", 0}, {"", 1},
      {"1.0.0.9+1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(compareVersions(QString::fromLatin1(c.server)), c.expected) << c.server;
  EXPECT_EQ(compareVersions(QStringLiteral("2.1.0"), QStringLiteral("2.0.9")), 1);
}

namespace {

class UpdateCheckerTest : public ::testing::Test {
 protected:
  // The token store is shared by the process. A fresh memory store on both sides keeps a token
  // from leaking between tests and keeps the system's credential store out of it.
  void SetUp() override { SecureTokenStore::resetForTesting(std::make_shared<MemoryCredentialStore>()); }
  void TearDown() override { SecureTokenStore::resetForTesting(std::make_shared<MemoryCredentialStore>()); }

  void reply(const QJsonObject& body) { service.on("GET", "/client/version", FakeReply::json(body)); }
  // Moves time past the limit after each check, so that the next one really sends a request. Tests
  // of the limit itself call the checker directly.
  void check() {
    await(checker.check());
    clock->advance(UpdateChecker::kMinIntervalMs);
  }

  ScopedVirtualClock clock;
  FakeService service;
  ServiceStatus status;
  // Uses service and status, which therefore have to be declared above it.
  UpdateChecker checker{QUrl(service.baseUrl()), status};
};

}  // namespace

TEST_F(UpdateCheckerTest, AForcedUpdateStaysForTheRestOfTheRun) {
  QSignalSpy changes(&checker, &UpdateChecker::infoChanged);
  // The minimum 1.0.0+2 lies one build above the running 1.0.0+1, which forces the update.
  reply({{"min", "1.0.0+2"}, {"installerUrl", "https://dl.example/setup.exe"}});
  check();
  EXPECT_EQ(checker.info(), (UpdateInfo{UpdateStatus::Forced, "https://dl.example/setup.exe"}));
  // An empty reply would normally mean no update, but a forced verdict is not taken back, and no
  // second change is signalled.
  reply({});
  check();
  EXPECT_EQ(checker.info().status, UpdateStatus::Forced);
  EXPECT_EQ(changes.count(), 1);
}

TEST_F(UpdateCheckerTest, VerdictFollowsMinAndCurrent) {
  struct Case {
    QJsonObject reply;
    UpdateStatus expected;
  };
  // All rows go through one checker, so none may force an update, as that verdict would stick. An
  // available update does not stick: the second row returns to None. An empty minimum sets no
  // lower bound.
  const QList<Case> cases = {
      {{{"current", "1.0.1"}, {"min", ""}}, UpdateStatus::Available},
      {{{"min", "1.0.0"}}, UpdateStatus::None},
      {{{"min", "1.0.0"}, {"current", "1.0.0+1"}}, UpdateStatus::None},
      {{}, UpdateStatus::None},
  };
  for (const Case& c : cases) {
    reply(c.reply);
    check();
    EXPECT_EQ(checker.info().status, c.expected) << QJsonDocument(c.reply).toJson().toStdString();
  }
}

TEST_F(UpdateCheckerTest, ChecksAtMostEveryTwoMinutes) {
  reply({});
  await(checker.check());
  clock->advance(60'000);
  await(checker.check());
  EXPECT_EQ(service.count("GET", "/client/version"), 1);
  // Together with the 60 seconds before, 121 seconds have passed since the first request, just
  // over the limit.
  clock->advance(61'000);
  await(checker.check());
  EXPECT_EQ(service.count("GET", "/client/version"), 2);

  // A failed check counts for the limit too.
  service.on("GET", "/client/version", FakeReply::error("down", 500));
  clock->advance(121'000);
  await(checker.check());
  // No time passes between these two calls, so the second sends nothing although the first one
  // failed.
  await(checker.check());
  EXPECT_EQ(service.count("GET", "/client/version"), 3);
}

TEST_F(UpdateCheckerTest, PassesMaintenanceOnAndCachesSignInSettings) {
  reply({{"maintenance", "  Back at 10:00  "}, {"maintenanceBlocking", "true"}, {"turnstileSitekey", "site-1"}});
  check();
  EXPECT_EQ(status.maintenanceText(), QStringLiteral("Back at 10:00"));
  EXPECT_FALSE(status.maintenanceBlocking()) << "only JSON true blocks";
  EXPECT_EQ(status.state(), ServiceState::Maintenance);
  reply({{"maintenance", "Upgrade"}, {"maintenanceBlocking", true}});
  check();
  EXPECT_EQ(status.state(), ServiceState::MaintenanceBlocking);

  // Counts from zero, to show that the two getters below are answered from the cached reply.
  service.clearLog();
  EXPECT_EQ(await(checker.turnstileSitekey()), std::optional<QString>(QString()))
      << "the last reply lacked the key: the empty text, without a request";
  // Neither reply named this setting. An empty text means the service was asked and has none,
  // whereas nullopt means no answer was obtained.
  EXPECT_EQ(await(checker.googleClientId()), std::optional<QString>(QString()));
  EXPECT_EQ(service.count("GET", "/client/version"), 0);
}

TEST_F(UpdateCheckerTest, SignInSettingsFetchOnceWhenNothingIsCached) {
  service.on("GET", "/client/version", FakeReply::error("down", 503));
  // A failure leaves nothing in the cache, so the next call asks again. It may do so at once: the
  // clock stands still here, and the two-minute limit does not hold it back.
  EXPECT_EQ(await(checker.googleClientId()), std::nullopt);
  reply({{"googleClientId", "client-7"}});
  EXPECT_EQ(await(checker.googleClientId()), std::optional<QString>(QStringLiteral("client-7")));
  EXPECT_EQ(await(checker.googleClientId()), std::optional<QString>(QStringLiteral("client-7")));
  // One failed request and one successful; the third call was served from the cache.
  EXPECT_EQ(service.count("GET", "/client/version"), 2);
}

TEST_F(UpdateCheckerTest, AFailedCheckChangesNothing) {
  reply({{"current", "9.0.0"}, {"maintenance", "soon"}, {"turnstileSitekey", "k"}});
  check();
  // Covers an error status, a body that is not JSON and a broken connection. The check helper
  // steps past the limit, so each bad reply is really fetched.
  for (FakeReply bad : {FakeReply::error("down", 500), FakeReply::raw("not json"), FakeReply::dropped()}) {
    service.on("GET", "/client/version", bad);
    check();
    EXPECT_EQ(checker.info().status, UpdateStatus::Available);
    EXPECT_EQ(status.maintenanceText(), QStringLiteral("soon"));
    EXPECT_EQ(await(checker.turnstileSitekey()), std::optional<QString>(QStringLiteral("k")));
  }
}

TEST_F(UpdateCheckerTest, ReportsTheVersionSeenOnlyWithASessionToken) {
  service.on("POST", "/client/seen", FakeReply::json(QJsonObject{}));
  reply({});
  check();
  // Gives a report sent by mistake the chance to reach the service before the count of zero is
  // taken.
  QCoreApplication::processEvents();
  EXPECT_EQ(service.count("POST", "/client/seen"), 0);

  SecureTokenStore::setCurrentToken(QStringLiteral("tok-1"));
  // No clock advance here: it would time the report out in flight.
  await(checker.check());
  // The report is not finished when check returns, so the test runs the event loop until it
  // arrives.
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return service.count("POST", "/client/seen") == 1; }));
  const auto seen = service.last("POST", "/client/seen");
  EXPECT_EQ(seen->header("Authorization"), QStringLiteral("Bearer tok-1"));
  EXPECT_EQ(seen->jsonObject().value("version").toString(), QStringLiteral("1.0.0+1"));
  EXPECT_FALSE(service.last("GET", "/client/version")->hasHeader("Authorization"))
      << "the version check carries no token";
}
