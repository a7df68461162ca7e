/*
 * Exercises the game socket and the snapshot controller above it over links to an in-process fake
 * service. A controller connects, identifies and joins; state frames from the room then replace
 * its snapshot and emit changed, and a link that ends either arms a reconnect timer or shows an
 * error. Tests play the server through the room object, wait with spinUntil for traffic to arrive,
 * and move the virtual clock to bring a reconnect due. The token store, service addresses and log
 * are shared by the whole process, so the fixture prepares them before each test.
 */
#include "core/game_ui/game_controller.h"

#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"
#include "core/logging/app_logger.h"
#include "core/platform/credential_store_memory.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "support/api_base.h"
#include "support/fake_gateway.h"
#include "support/fake_service.h"
#include "support/test_async.h"

#include <algorithm>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

const QString kPileToken = QStringLiteral("tok-game-7c1");
const QString kPileRoom = QStringLiteral("vc-42");

// A pile of -1 means that the state frame carried none.
struct PileSnapshot {
  int pile = -1;
};

// A game whose reader throws on an unreadable value, as a careless reader
// of any game might.
class PileController final : public SnapshotGameController<PileSnapshot> {
 public:
  using SnapshotGameController::SnapshotGameController;
  void take(int n) { send(QJsonObject{{"op", "take"}, {"n", n}}); }

 protected:
  // Three outcomes: no pile gives the default snapshot, a whole number gives that pile, and
  // anything else throws. The throw must be caught by the base class, which drops and logs the
  // frame; OnlyReadableStateFramesReplaceTheSnapshot checks that with the pile "three".
  std::optional<PileSnapshot> readState(const QJsonObject& frame) const override {
    const QJsonValue pile = frame.value(QLatin1String("pile"));
    if (pile.isUndefined()) return PileSnapshot{};
    const std::optional<qint64> n = json::strictInt(pile);
    if (!n) throw std::runtime_error("pile is not a number");
    return PileSnapshot{static_cast<int>(*n)};
  }
};

class GameSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppLogger::instance().clear();
    // A fresh store comes first, then the token: a controller made without a token source of its
    // own identifies with the one held here.
    SecureTokenStore::resetForTesting(std::make_shared<MemoryCredentialStore>());
    SecureTokenStore::setCurrentToken(kPileToken);
    tavrune::testing::pointApiAt(service.baseUrl());
  }
  void TearDown() override {
    ServerConfig::setAddresses(ServiceAddresses::defaults());
    // Swapping in an empty store keeps this test's token from reaching the next one.
    SecureTokenStore::resetForTesting(std::make_shared<MemoryCredentialStore>());
  }

  // The controller is handed over already started but not yet joined, so callers spin until the
  // room has seen the join. The owning pointer lets a test free it early.
  std::unique_ptr<PileController> started(const QString& channel = kPileRoom) {
    auto c = std::make_unique<PileController>(QStringLiteral("sample"), channel);
    c->start();
    return c;
  }
  // Connection numbers start at 1 and go up with each link, so opsOf(2) lists what was sent after
  // the first reconnect, in order of arrival.
  QStringList opsOf(int connection) const {
    QStringList ops;
    for (const auto& f : room.frames()) {
      if (f.connection == connection) ops.append(f.op());
    }
    return ops;
  }
  bool logHas(const QString& text) const {
    const QStringList lines = AppLogger::instance().formattedLines();
    return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); });
  }
  // The 500 ms page ticker runs beside it.
  bool reconnectDueIn(qint64 ms) { return clock->hasTimerDueAt(clock->nowMs() + ms); }

  // Declared first, so the virtual clock is in place before the service and the room are built and
  // is still there when they are destroyed.
  ScopedVirtualClock clock;
  // Must stay above the room, which is built with a reference to it.
  FakeService service;
  // Records frames per connection and closes or pushes on the latest one.
  FakeGateway room{service, QStringLiteral("/sample/ws")};
};

// http turns into ws and https into wss. The port and any base path are kept ahead of the game's
// own path, so a base ending in /v2 gives /v2/sample/ws.
TEST(GameSocketUrlTest, ApiHostWithWsSchemeAndTheGamePath) {
  struct Case { const char* base; const char* key; const char* url; };
  const Case cases[] = {
      {"http://127.0.0.1:8080", "chess", "ws://127.0.0.1:8080/chess/ws"},
      {"https://api.example.test", "okey", "wss://api.example.test/okey/ws"},
      {"https://api.example.test/v2", "sample", "wss://api.example.test/v2/sample/ws"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameSocket::urlFor(QString::fromLatin1(c.base), QString::fromLatin1(c.key)).toString(),
              QString::fromLatin1(c.url));
  }
}

TEST_F(GameSocketTest, WithoutTokenOrRoomTheErrorShowsAtOnceAndNothingConnects) {
  struct Case { bool token; QString channel; };
  const Case cases[] = {{false, kPileRoom}, {true, QString()}};
  for (const auto& c : cases) {
    // The store outlives each pass, so the second case has to put back the token that the first
    // one cleared; otherwise it would fail for want of a token instead of a room.
    if (!c.token) SecureTokenStore::clearCurrent();
    else SecureTokenStore::setCurrentToken(kPileToken);
    PileController controller(QStringLiteral("sample"), c.channel);
    QSignalSpy changed(&controller, &GameController::changed);
    controller.start();
    // Checked without spinning the event loop: the error and its single signal must be there when
    // start() returns.
    EXPECT_EQ(controller.error(), L10n::t(QStringLiteral("error_occurred")));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(controller.socket().hasSocket());
    EXPECT_FALSE(controller.socket().reconnectPending());
  }
  EXPECT_EQ(room.connectionCount(), 0);
}

TEST_F(GameSocketTest, TheTokenComesFromThePassedSourceAtEachConnect) {
  int reads = 0;
  // Numbering the reads makes each token unique. Seeing guest-1 and then guest-2 shows that the
  // source is asked again for the second connection, and exactly once for each.
  PileController controller(QStringLiteral("sample"), kPileRoom, [&reads]() -> std::optional<QString> {
    ++reads;
    return QStringLiteral("guest-%1").arg(reads);
  });
  controller.start();
  ASSERT_TRUE(spinUntil([&] { return room.count("join") == 1; }));
  ASSERT_TRUE(room.closeWith(1000));
  ASSERT_TRUE(spinUntil([&] { return controller.socket().reconnectPending(); }));
  clock->advance(GameSocket::kRetryStepMs);
  ASSERT_TRUE(spinUntil([&] { return room.count("join") == 2; }));
  EXPECT_EQ(room.identifyTokens(), (QStringList{QStringLiteral("guest-1"), QStringLiteral("guest-2")}));
}

TEST_F(GameSocketTest, EveryConnectionIdentifiesThenJoinsAndAnyOtherEndRetriesAfter400ms) {
  auto controller = started();
  ASSERT_TRUE(spinUntil([&] { return room.count("join") == 1; }));
  EXPECT_EQ(opsOf(1), (QStringList{"identify", "join"}));
  const QJsonObject identify = room.frames().first().json;
  // Whole objects are compared, so an extra or missing key fails as well as a wrong value.
  EXPECT_EQ(identify, (QJsonObject{{"op", "identify"}, {"token", kPileToken}, {"channel", kPileRoom}}));
  EXPECT_EQ(room.frames().at(1).json, (QJsonObject{{"op", "join"}}));

  // A clean close, then a link dropped without a close frame: each retried
  // 400 ms later, since a state frame on the link restarts the count.
  ASSERT_TRUE(room.sendText(R"({"t":"state","pile":1})"));
  ASSERT_TRUE(spinUntil([&] { return controller->state().pile == 1; }));
  ASSERT_TRUE(room.closeWith(1000));
  ASSERT_TRUE(spinUntil([&] { return controller->socket().reconnectPending(); }));
  EXPECT_TRUE(reconnectDueIn(400));
  // Split as 399 + 1 so that the reconnect falls on the last millisecond: still one connection
  // before it, a second join after it.
  clock->advance(399);
  EXPECT_EQ(room.connectionCount(), 1);
  clock->advance(1);
  ASSERT_TRUE(spinUntil([&] { return room.count("join") == 2; }));
  EXPECT_EQ(opsOf(2), (QStringList{"identify", "join"}));
  EXPECT_TRUE(controller->error().isEmpty());
  ASSERT_TRUE(room.sendText(R"({"t":"state","pile":2})"));
  ASSERT_TRUE(spinUntil([&] { return controller->state().pile == 2; }));

  QWebSocket* link = nullptr;
  // The server's ends of the links are children of the service, and the end of an earlier link may
  // still be among them, so the connected one is picked.
  for (QWebSocket* s : service.findChildren<QWebSocket*>()) {
    if (s->state() == QAbstractSocket::ConnectedState) link = s;
  }
  ASSERT_NE(link, nullptr);
  // abort() drops the connection without the closing handshake, so the client is given no close
  // code by the server.
  link->abort();
  ASSERT_TRUE(spinUntil([&] { return controller->socket().reconnectPending(); }));
  EXPECT_TRUE(reconnectDueIn(400));
  clock->advance(400);
  ASSERT_TRUE(spinUntil([&] { return room.count("join") == 3; }));
  EXPECT_EQ(opsOf(3), (QStringList{"identify", "join"}));
}

TEST_F(GameSocketTest, ClosesWith4001Or4003AreFinalUntilRetryWhichConnectsAtOnce) {
  for (const int code : {4001, 4003}) {
    auto controller = started();
    // The room is shared by both passes, so counts are relative: each pass opens two connections,
    // making this 0 and then 2. It has to be read before spinUntil lets the new link in.
    const int before = room.connectionCount();
    ASSERT_TRUE(spinUntil([&] { return room.connectionCount() == before + 1 && room.openConnections() == 1; }));
    QSignalSpy changed(controller.get(), &GameController::changed);
    ASSERT_TRUE(room.closeWith(code));
    ASSERT_TRUE(spinUntil([&] { return controller->hasError(); }));
    EXPECT_EQ(controller->error(), L10n::t(QStringLiteral("error_occurred")));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(controller->socket().reconnectPending());
    // Ten seconds outlasts the longest retry wait of 2.4 s, so a reconnect timer left armed would
    // have come due.
    clock->advance(10'000);
    EXPECT_EQ(room.connectionCount(), before + 1);

    controller->retry();
    EXPECT_TRUE(controller->error().isEmpty());
    // retry() emits changed itself as it clears the error, before any link is up.
    EXPECT_EQ(changed.count(), 2);
    ASSERT_TRUE(spinUntil([&] { return room.connectionCount() == before + 2 && room.openConnections() == 1; }));
    controller->dispose();
    // Waiting for the link to close lets the next pass take one open connection to mean its own.
    ASSERT_TRUE(spinUntil([&] { return room.openConnections() == 0; }));
  }
}

TEST_F(GameSocketTest, OnlyReadableStateFramesReplaceTheSnapshot) {
  auto controller = started();
  ASSERT_TRUE(spinUntil([&] { return room.count("join") == 1; }));
  ASSERT_TRUE(room.sendText(R"({"t":"state","pile":9})"));
  ASSERT_TRUE(spinUntil([&] { return controller->state().pile == 9; }));

  // The spy starts after pile 9, so it counts just what follows. Frames on one link arrive in
  // order: once pile 5 shows, the five unusable frames sent before it have been handled, and a
  // count of 1 proves that none of them signalled a change.
  QSignalSpy changed(controller.get(), &GameController::changed);
  ASSERT_TRUE(room.sendBinary(R"({"t":"state","pile":1})"));
  ASSERT_TRUE(room.sendText("not json"));
  ASSERT_TRUE(room.sendText("[1,2]"));
  ASSERT_TRUE(room.sendText(R"({"t":"chat","pile":2})"));
  // A value the game cannot read: dropped inside the controller, logged, and
  // the process goes on.
  ASSERT_TRUE(room.sendText(R"({"t":"state","pile":"three"})"));
  ASSERT_TRUE(room.sendText(R"({"t":"state","pile":5})"));
  ASSERT_TRUE(spinUntil([&] { return controller->state().pile == 5; }));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(logHas(QStringLiteral("Game state frame dropped (sample): pile is not a number")));

  // {"t":"state"} alone is the empty snapshot.
  ASSERT_TRUE(room.sendText(R"({"t":"state"})"));
  ASSERT_TRUE(spinUntil([&] { return controller->state().pile == -1; }));
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(GameSocketTest, AnActionWithoutAConnectionIsDroppedNotQueued) {
  auto controller = started();
  ASSERT_TRUE(spinUntil([&] { return room.count("join") == 1; }));
  controller->take(1);
  ASSERT_TRUE(spinUntil([&] { return room.count("take") == 1; }));
  ASSERT_TRUE(room.closeWith(1000));
  ASSERT_TRUE(spinUntil([&] { return controller->socket().reconnectPending(); }));
  // Sent while no link is open. Had it been queued, connection 2 would show a second take, and the
  // room would count three instead of two.
  controller->take(2);
  clock->advance(400);
  ASSERT_TRUE(spinUntil([&] { return room.count("join") == 2; }));
  controller->take(3);
  ASSERT_TRUE(spinUntil([&] { return room.count("take") == 2; }));
  EXPECT_EQ(opsOf(2), (QStringList{"identify", "join", "take"}));
  EXPECT_EQ(room.framesWithOp("take").last().json.value("n").toInt(), 3);
}

TEST_F(GameSocketTest, DisposeWhileConnectedSendsLeaveThenCloses) {
  auto controller = started();
  ASSERT_TRUE(spinUntil([&] { return room.count("join") == 1 && room.openConnections() == 1; }));
  QSignalSpy changed(controller.get(), &GameController::changed);
  controller->dispose();
  ASSERT_TRUE(spinUntil([&] { return room.openConnections() == 0; }));
  // The leave has to go out ahead of the close, since a WebSocket endpoint may send no data after
  // its close frame.
  EXPECT_EQ(opsOf(1), (QStringList{"identify", "join", "leave"}));
  EXPECT_EQ(room.closeCodes(), QList<int>{1000});
  // Disposing is silent: listeners get no changed signal from a controller that is being shut
  // down.
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(clock->activeTimers(), 0);  // ticker and reconnect both stopped
}

TEST_F(GameSocketTest, APendingReconnectDiesWithItsController) {
  auto controller = started();
  ASSERT_TRUE(spinUntil([&] { return room.count("join") == 1; }));
  // 1011 is neither 4001 nor 4003, so this close is retried.
  ASSERT_TRUE(room.closeWith(1011));
  ASSERT_TRUE(spinUntil([&] { return controller->socket().reconnectPending(); }));
  // Disposing while waiting sends nothing and leaves no timer to fire.
  controller->dispose();
  EXPECT_EQ(clock->activeTimers(), 0);
  // No leave this time, as there is no open link to carry it.
  EXPECT_EQ(opsOf(1), (QStringList{"identify", "join"}));

  // A controller freed while its reconnect waits: the wait goes with it.
  auto second = started();
  ASSERT_TRUE(spinUntil([&] { return room.count("join") == 2; }));
  ASSERT_TRUE(room.closeWith(1011));
  ASSERT_TRUE(spinUntil([&] { return second->socket().reconnectPending(); }));
  // Freed without dispose(), so destruction alone has to stop the ticker and the reconnect; a
  // timer that outlived the controller could call into freed memory when the clock moves.
  second.reset();
  EXPECT_EQ(clock->activeTimers(), 0);
  clock->advance(5'000);
  // Gives a stray connection the chance to reach the room before the count is read. The 2 stands
  // for one link per controller.
  QCoreApplication::processEvents();
  EXPECT_EQ(room.connectionCount(), 2);
}

// A refused or dropped link never proved itself with a state frame: each
// retry waits 400 ms longer up to 2.4 s, and the socket keeps trying for as
// long as it lives, reconnecting all the while, so an outage of any length
// heals without a press on retry.
TEST_F(GameSocketTest, RefusedUpgradesBackOffToTwoPointFourSecondsAndNeverGiveUp) {
  // The status is what upgrades are refused with; passing 0 further down lifts the refusal.
  service.refuseUpgrades(QStringLiteral("/sample/ws"), 403);
  auto controller = started();
  for (int attempt = 1; attempt <= 9; ++attempt) {
    ASSERT_TRUE(spinUntil([&] { return service.refusedUpgrades() == attempt && controller->socket().reconnectPending(); }));
    // The factor stops at 6: attempt 3 waits 1200 ms, attempt 6 waits 2400 ms, and attempt 9 still
    // waits 2400 ms.
    const qint64 wait = std::min(attempt, 6) * 400;
    EXPECT_TRUE(reconnectDueIn(wait)) << "attempt " << attempt;
    EXPECT_FALSE(reconnectDueIn(wait - 1)) << "attempt " << attempt;
    // The refused link is let go before the next one opens.
    ASSERT_TRUE(spinUntil([&] { return service.refusedLinksOpen() == 0; })) << "attempt " << attempt;
    // An upgrade refused over HTTP is treated as an outage, unlike a close with 4001 or 4003, so
    // no error is shown.
    EXPECT_FALSE(controller->hasError()) << "attempt " << attempt;
    EXPECT_TRUE(controller->socket().reconnecting()) << "attempt " << attempt;
    clock->advance(wait);
  }
  // The room comes back: the next attempt gets in, and its first state
  // frame ends the reconnecting.
  service.refuseUpgrades(QStringLiteral("/sample/ws"), 0);
  clock->advance(2400);
  ASSERT_TRUE(spinUntil([&] { return room.count("join") == 1; }));
  EXPECT_TRUE(controller->socket().reconnecting()) << "joined, but no state yet";
  ASSERT_TRUE(room.sendText(R"({"t":"state","pile":2})"));
  ASSERT_TRUE(spinUntil([&] { return controller->state().pile == 2; }));
  EXPECT_FALSE(controller->socket().reconnecting());
  // With the count back at 0, the next dropped link would wait 400 ms again instead of 2.4 s.
  EXPECT_EQ(controller->socket().attempt(), 0);
  EXPECT_FALSE(controller->hasError());

  // A refusal by the room still ends it, with the error and no more tries.
  ASSERT_TRUE(room.closeWith(4003));
  ASSERT_TRUE(spinUntil([&] { return controller->hasError(); }));
  EXPECT_FALSE(controller->socket().reconnecting());
  EXPECT_FALSE(controller->socket().reconnectPending());
  clock->advance(10'000);
  QCoreApplication::processEvents();
  // Refused upgrades do not count as connections: after nine refusals the room has seen just the
  // one that joined.
  EXPECT_EQ(room.connectionCount(), 1);

// Retry starts over at once; a state frame afterwards resets the count.
  service.refuseUpgrades(QStringLiteral("/sample/ws"), 0);
  // The clock is not moved between here and the second join, so the connection cannot be waiting
  // on a timer.
  controller->retry();
  EXPECT_FALSE(controller->hasError());
  ASSERT_TRUE(spinUntil([&] { return room.count("join") == 2; }));
  ASSERT_TRUE(room.sendText(R"({"t":"state","pile":3})"));
  ASSERT_TRUE(spinUntil([&] { return controller->socket().attempt() == 0 && controller->state().pile == 3; }));
}

}  // namespace
