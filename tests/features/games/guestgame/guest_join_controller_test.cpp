#include "features/games/guestgame/presentation/controllers/guest_join_controller.h"

#include "core/app_kernel/l10n.h"
#include "core/di/providers.h"
#include "core/network/http_client.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/session/session_env.h"
#include "core/time/clock.h"
#include "features/games/guestgame/data/guest_game_repository.h"

#include <QSignalSpy>

using namespace tavrune;
using tavrune::testing::FakeReply;
using tavrune::testing::await;
using tavrune::testing::spinUntil;
using Phase = GuestJoinController::Phase;

namespace {

const QJsonObject kAdmitted{{"status", "admitted"}, {"token", "guest-tok"}, {"name", "Ali 2"},
                            {"room", "mm:guest-G1"}, {"game", "chess"}};

class GuestJoinControllerTest : public tavrune::testing::SessionEnv {
 protected:
  void SetUp() override {
    SessionEnv::SetUp();
    storeSession(QStringLiteral("demo"), QStringLiteral("demo-token"));
    L10n::resetForTesting();
    HttpClientOptions options;
    options.baseUrl = QUrl(service.baseUrl());
    auto client = std::shared_ptr<HttpClient>(buildSessionlessClient(options));
    controller = std::make_unique<GuestJoinController>(std::make_shared<GuestGameRepository>(client), "G1");
    service.on("GET", "/guestgame/peek", FakeReply::json(QJsonObject{{"game", "chess"}}));
    service.on("POST", "/guestgame/join", FakeReply::json(QJsonObject{{"game", "chess"}, {"guestId", "g1"}}));
  }
  void TearDown() override {
    controller.reset();
    SessionEnv::TearDown();
  }
  // Opens, joins and waits for the first poll to be answered or held.
  void joinAndWait() {
    await(controller->open());
    ASSERT_EQ(controller->phase(), Phase::form);
    await(controller->join(QStringLiteral("Ali"), true));
    // Waiting, or already past it when the first poll came back at once.
    ASSERT_NE(controller->phase(), Phase::form);
  }
  int polls() const { return service.count("GET", "/guestgame/poll"); }

  ScopedVirtualClock clock;
  std::unique_ptr<GuestJoinController> controller;
};

TEST_F(GuestJoinControllerTest, APeekThatFindsNoGameEndsTheLink) {
  struct Case {
    const char* what;
    FakeReply peek;
  };
  const Case cases[] = {{"404", FakeReply::json(QJsonObject{{"error", "not_found"}}, 404)},
                        {"not an object", FakeReply::raw("[]", 200, "application/json")},
                        {"no answer", FakeReply::dropped()}};
  for (const Case& c : cases) {
    service.on("GET", "/guestgame/peek", c.peek);
    await(controller->open());
    EXPECT_EQ(controller->phase(), Phase::gone) << c.what;
  }
}

// A code that no guest game can have, however the route got it (the router
// hands the page the decoded path segment), ends the link unasked.
TEST_F(GuestJoinControllerTest, ACodeOutsideTheCodeAlphabetIsNeverSent) {
  const QString codes[] = {QStringLiteral("<b>BOLD</b>"), QStringLiteral("../../admin"), QStringLiteral("G1") + QChar(0),
                           QStringLiteral("G 1"), QStringLiteral("G1&guestId=x"), QString(65, QLatin1Char('a')),
                           QString()};
  HttpClientOptions options;
  options.baseUrl = QUrl(service.baseUrl());
  auto client = std::shared_ptr<HttpClient>(buildSessionlessClient(options));
  for (const QString& code : codes) {
    GuestJoinController refused(std::make_shared<GuestGameRepository>(client), code);
    await(refused.open());
    EXPECT_EQ(refused.phase(), Phase::gone) << code.toStdString();
  }
  EXPECT_EQ(service.count("GET", "/guestgame/peek"), 0);
  // The longest code the service may make still goes out.
  GuestJoinController longest(std::make_shared<GuestGameRepository>(client), QString(64, QLatin1Char('a')));
  await(longest.open());
  EXPECT_EQ(longest.phase(), Phase::form);
}

TEST_F(GuestJoinControllerTest, JoiningNeedsConsentAndKeepsTheFormWhenRefused) {
  await(controller->open());
  QSignalSpy notices(controller.get(), &GuestJoinController::notice);
  await(controller->join(QStringLiteral("Ali"), false));
  EXPECT_EQ(service.count("POST", "/guestgame/join"), 0);
  ASSERT_EQ(notices.count(), 1);
  EXPECT_EQ(notices.takeFirst().at(0).toString(), L10n::t(QStringLiteral("gg_need_consent")));

  service.on("POST", "/guestgame/join", FakeReply::json(QJsonObject{{"error", "full"}}, 409));
  await(controller->join(QStringLiteral(" Ali "), true));
  EXPECT_EQ(controller->phase(), Phase::form);
  EXPECT_FALSE(controller->joining());
  EXPECT_EQ(notices.takeFirst().at(0).toString(), L10n::t(QStringLiteral("gg_full_or_gone")));
  // The name goes as typed, with the consent.
  const QJsonObject sent = service.last("POST", "/guestgame/join")->jsonObject();
  EXPECT_EQ(sent.value("name").toString(), QStringLiteral(" Ali "));
  EXPECT_EQ(sent.value("consent"), QJsonValue(true));
}

TEST_F(GuestJoinControllerTest, OnePollIsOutAtATimeAndAHungOneTimesOut) {
  service.on("GET", "/guestgame/poll", FakeReply::held());
  joinAndWait();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  // Ticks while the poll hangs add nothing.
  for (int i = 0; i < 3; ++i) clock->advance(GuestJoinController::kPollMs);
  QCoreApplication::processEvents();
  EXPECT_EQ(polls(), 1);
  // The time-out frees it; the next tick polls again.
  service.on("GET", "/guestgame/poll", FakeReply::json(QJsonObject{{"status", "waiting"}}));
  clock->advance(GuestJoinController::kPollTimeoutMs);
  clock->advance(GuestJoinController::kPollMs);
  ASSERT_TRUE(spinUntil([&] { return polls() == 2; }));
  EXPECT_EQ(controller->phase(), Phase::waiting);
  service.releaseHeld();
}

TEST_F(GuestJoinControllerTest, AGatewayPageIsNoEndAndAnAdmissionStaysWithThePage) {
  joinAndWait();
  // Pages of a gateway or a proxy are no word from the game: each is
  // followed by the next poll, and the guest still waits.
  for (int status : {502, 404}) {
    service.on("GET", "/guestgame/poll", FakeReply::raw("<html>error</html>", status, "text/html"));
    // The poll out now and the next tick's each come back as that page.
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(spinUntil([&] { return !controller->pollInFlight(); })) << status;
      clock->advance(GuestJoinController::kPollMs);
    }
    ASSERT_TRUE(spinUntil([&] { return !controller->pollInFlight(); })) << status;
    EXPECT_EQ(controller->phase(), Phase::waiting) << status;
    EXPECT_TRUE(controller->polling());
  }
  service.on("GET", "/guestgame/poll", FakeReply::json(kAdmitted));
  // The clock moves only between polls: moving it while one is out could
  // pass its time-out before a slow machine delivers the reply.
  ASSERT_TRUE(spinUntil([&] {
    if (!controller->pollInFlight()) clock->advance(GuestJoinController::kPollMs);
    return controller->phase() == Phase::playing;
  }));
  const int answered = polls();
  EXPECT_FALSE(controller->polling());
  EXPECT_EQ(controller->guestToken(), QStringLiteral("guest-tok"));
  EXPECT_EQ(controller->guestName(), QStringLiteral("Ali 2"));
  EXPECT_EQ(controller->room(), QStringLiteral("mm:guest-G1"));
  // The signed-in session is left as it was.
  EXPECT_EQ(SecureTokenStore::currentToken(), std::optional<QString>(QStringLiteral("demo-token")));
  clock->advance(10 * GuestJoinController::kPollMs);
  EXPECT_EQ(polls(), answered);
}

TEST_F(GuestJoinControllerTest, ALateEndedChangesNothingOnceThePhaseMovedOn) {
  service.on("GET", "/guestgame/poll", FakeReply::held());
  joinAndWait();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  controller.reset();  // the page closed while the poll was out
  service.releaseHeld(FakeReply::json(QJsonObject{{"status", "ended"}}));
  QCoreApplication::processEvents();
  EXPECT_EQ(SecureTokenStore::currentToken(), std::optional<QString>(QStringLiteral("demo-token")));

  // "ended" while waiting ends it; a 2xx body that is no object counts as ended.
  for (const FakeReply& reply : {FakeReply::json(QJsonObject{{"status", "ended"}}), FakeReply::raw("", 200)}) {
    HttpClientOptions options;
    options.baseUrl = QUrl(service.baseUrl());
    auto client = std::shared_ptr<HttpClient>(buildSessionlessClient(options));
    controller = std::make_unique<GuestJoinController>(std::make_shared<GuestGameRepository>(client), "G1");
    service.on("GET", "/guestgame/poll", reply);
    joinAndWait();
    ASSERT_TRUE(spinUntil([&] { return controller->phase() == Phase::gone; }));
    EXPECT_FALSE(controller->polling());
  }
}

}  // namespace
