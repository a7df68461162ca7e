/*
 * Plays a small take-from-the-pile game from end to end: controllers connect over sockets to a
 * game server in the same process, and the tests compare what the clients hold with what the
 * server's rules hold. The fixture starts Alice and Bob, and seatAliceAndBob brings them into play
 * through a challenge. Messages arrive through the event loop, so a check waits with spinUntil for
 * the state it needs. Move limits and reconnect delays run on a virtual clock, which the tests
 * advance by hand.
 */
#include "core/app_kernel/l10n.h"
#include "core/logging/app_logger.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "support/api_base.h"
#include "support/fake_service.h"
#include "support/game_server.h"
#include "support/sample_nim.h"
#include "support/test_async.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

const QString kNimRoom = QStringLiteral("vc-nim");

// The token is captured by value, so the source can be asked again on a reconnect, long after the
// caller's string is gone.
GameSocket::TokenSource fixedToken(const QString& token) {
  return [token]() -> std::optional<QString> { return token; };
}

class SampleGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppLogger::instance().clear();
    tavrune::testing::pointApiAt(service.baseUrl());
    server.addUser(QStringLiteral("tok-a"), QStringLiteral("alice"));
    server.addUser(QStringLiteral("tok-b"), QStringLiteral("Bob"));
    server.addUser(QStringLiteral("tok-c"), QStringLiteral("cid"));
    server.setSeed(7);
    // Only rooms whose channel runs this game may be entered.
    server.setRoomCheck([](const QString& channel, const QString&) { return channel.startsWith(QLatin1String("vc-")); });
    // Alice is started before Bob, and the tests rely on it: they address her connection as 1 and
    // his as 2.
    alice = client(QStringLiteral("tok-a"));
    bob = client(QStringLiteral("tok-b"));
  }
  // The API address is set for the whole process, so it is put back for the tests that follow.
  void TearDown() override { ServerConfig::setAddresses(ServiceAddresses::defaults()); }

  // The controller comes back already started but not yet connected: the caller has to turn the
  // event loop before its state means anything.
  std::unique_ptr<SampleNimController> client(const QString& token, const QString& room = kNimRoom) {
    auto c = std::make_unique<SampleNimController>(room, fixedToken(token));
    c->start();
    return c;
  }
  // The cast holds because the factory given to the server below builds SampleNimRules and nothing
  // else.
  SampleNimRules& rules(const QString& room = kNimRoom) { return *static_cast<SampleNimRules*>(server.rules(room)); }
  // Both in the room and seated by a challenge Bob accepts.
  void seatAliceAndBob() {
    ASSERT_TRUE(spinUntil([&] { return bob->state().joined.size() == 2 && alice->state().joined.size() == 2; }));
    // The challenge names "bob" but arrives as "Bob": the server matches without regard to case
    // and passes on the name as it was registered.
    alice->challenge(QStringLiteral("bob"));
    ASSERT_TRUE(spinUntil([&] { return bob->state().chTo == QLatin1String("Bob"); }));
    bob->accept();
    ASSERT_TRUE(spinUntil([&] { return alice->state().phase == "play" && bob->state().phase == "play"; }));
  }
  // Goes by Alice's snapshot and takes any turn that is not hers as Bob's. It is right only once
  // her client has caught up with the last move and while a game is on.
  SampleNimController* mover() {
    return alice->state().turn.compare(QStringLiteral("alice"), Qt::CaseInsensitive) == 0 ? alice.get() : bob.get();
  }

  // Members are destroyed in reverse order: the clients go first, then the server, then the
  // service it was built on, and last the clock. Moving a declaration could leave one of them
  // using something already gone.
  ScopedVirtualClock clock;
  FakeService service;
  GameServer server{service, QString::fromLatin1(kSampleGameKey),
                    [](const GameRoomEnv& env) { return std::make_unique<SampleNimRules>(env); }};
  std::unique_ptr<SampleNimController> alice;
  std::unique_ptr<SampleNimController> bob;
};

TEST_F(SampleGameTest, TwoClientsPlayToTheEndOnTheServersStates) {
  seatAliceAndBob();
  EXPECT_EQ(alice->state().players, (QStringList{"alice", "Bob"}));
  EXPECT_EQ(alice->state().you, QStringLiteral("alice"));
  EXPECT_EQ(bob->state().you, QStringLiteral("Bob"));
  // The virtual clock has not moved since the game began, so the deadline can be compared exactly.
  EXPECT_EQ(alice->state().deadlineMs, clock->nowMs() + SampleNimRules::kMoveMs);
  const int start = alice->state().pile;
  EXPECT_GE(start, 10);

  int moves = 0;
  // The takes run through 1, 2 and 3 and are capped by what is left: with 2 in the pile and a 3
  // due, 2 are taken. The limit of 20 moves ends the loop if the game never does.
  while (alice->state().phase == QLatin1String("play") && moves < 20) {
    const int pile = alice->state().pile;
    SampleNimController* who = mover();
    who->take(std::min(pile, 1 + moves % 3));
    ++moves;
    // A move is done when Alice's pile has shrunk and Bob's equals it. Going on sooner could let
    // mover() read an old turn and send the next take from the wrong player.
    ASSERT_TRUE(spinUntil([&] {
      return alice->state().pile < pile && bob->state().pile == alice->state().pile;
    })) << "move " << moves;
  }
  ASSERT_TRUE(spinUntil([&] { return bob->state().phase == QLatin1String("end"); }));
  EXPECT_EQ(alice->state().phase, QStringLiteral("end"));
  EXPECT_EQ(alice->state().pile, 0);
  EXPECT_EQ(alice->state().result, QStringLiteral("won"));
  EXPECT_EQ(alice->state().winner, bob->state().winner);
  EXPECT_EQ(alice->state().winner, rules().state().winner);
  EXPECT_TRUE(server.refusals().isEmpty());

  // Both ask for a rematch: a new game on the same seats.
  alice->rematch();
  // Bob answers only after Alice's request has reached him, so the list holds her name alone at
  // this point.
  ASSERT_TRUE(spinUntil([&] { return bob->state().rematchBy == QStringList{"alice"}; }));
  bob->rematch();
  ASSERT_TRUE(spinUntil([&] { return alice->state().phase == "play" && bob->state().phase == "play"; }));
  EXPECT_TRUE(alice->state().rematchBy.isEmpty());
}

TEST_F(SampleGameTest, AnIllegalActionIsRefusedAndOnlyTheSenderGetsTheStateAgain) {
  seatAliceAndBob();
  SampleNimController* who = mover();
  SampleNimController* other = who == alice.get() ? bob.get() : alice.get();
  // This is a copy, so it keeps the pile and turn from before the refused actions.
  const NimState before = rules().state();

  struct Case { SampleNimController* sender; int n; const char* reason; };
  // The first action has a legal amount but comes from the player who is not on turn. 4 and 0 lie
  // just outside the allowed 1 to 3.
  const Case cases[] = {
      {other, 1, "not your turn"},
      {who, 4, "take 1 to 3"},
      {who, 0, "take 1 to 3"},
  };
  for (const auto& c : cases) {
    // Connections are numbered from 1 in the order in which they opened.
    const int senderConnection = c.sender == alice.get() ? 1 : 2;
    const int sent = server.statesSentTo(senderConnection);
    const int othersSent = server.statesSentTo(senderConnection == 1 ? 2 : 1);
    // The spy is in place before the action is sent, so it catches the change caused by the state
    // that comes back.
    QSignalSpy changed(c.sender, &GameController::changed);
    c.sender->take(c.n);
    ASSERT_TRUE(spinUntil([&] { return server.statesSentTo(senderConnection) == sent + 1 && changed.count() == 1; }))
        << c.reason;
    EXPECT_EQ(server.statesSentTo(senderConnection == 1 ? 2 : 1), othersSent) << c.reason;
    EXPECT_EQ(server.refusals().last().reason, QString::fromLatin1(c.reason));
    EXPECT_EQ(server.refusals().last().op, QStringLiteral("take"));
  }
  EXPECT_EQ(rules().state().pile, before.pile);
  EXPECT_EQ(rules().state().turn, before.turn);
  EXPECT_EQ(who->state().pile, before.pile);
  // SetUp cleared the log, so the line found here was written during this test.
  const QStringList lines = AppLogger::instance().formattedLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) {
    return l.contains(QStringLiteral("Game server sample refused \"take\""));
  }));
}

TEST_F(SampleGameTest, TheMoveClockRunsOnTheInjectedClock) {
  seatAliceAndBob();
  // The name is taken before the clock moves, because the question of whose turn it is makes sense
  // only during play.
  const QString late = mover() == alice.get() ? QStringLiteral("alice") : QStringLiteral("Bob");
  clock->advance(SampleNimRules::kMoveMs - 1);
  ASSERT_TRUE(alice->state().phase == QLatin1String("play"));
  // This last millisecond reaches the limit exactly, so the time is up at kMoveMs and not one
  // millisecond later.
  clock->advance(1);
  ASSERT_TRUE(spinUntil([&] { return alice->state().phase == "end" && bob->state().phase == "end"; }));
  EXPECT_EQ(alice->state().result, QStringLiteral("timeout"));
  EXPECT_NE(alice->state().winner, late);
}

TEST_F(SampleGameTest, AClose1000IsRetriedAndTheClientIdentifiesAndJoinsAgain) {
  seatAliceAndBob();
  const int pile = alice->state().pile;
  // 1000 is the WebSocket code for a normal closure, which could pass for a final goodbye, but the
  // client has to come back after it. The second argument picks Alice's connection.
  ASSERT_TRUE(server.closeWith(1000, 1));
  // The retry must be scheduled before the clock is advanced. Time that passes earlier would not
  // count towards its delay, and the wait for a third connection would fail.
  ASSERT_TRUE(spinUntil([&] { return alice->socket().reconnectPending(); }));
  // The last snapshot stays on screen while reconnecting.
  EXPECT_EQ(alice->state().phase, QStringLiteral("play"));
  clock->advance(GameSocket::kRetryStepMs);
  // Alice and Bob hold connections 1 and 2, so her return shows up as number 3 with a history of
  // its own.
  ASSERT_TRUE(spinUntil([&] { return server.connectionCount() == 3 && server.statesSentTo(3) >= 1; }));
  EXPECT_EQ(server.opsOf(3), (QStringList{"identify", "join"}));
  ASSERT_TRUE(spinUntil([&] { return alice->state().pile == pile; }));
  EXPECT_FALSE(alice->hasError());
}

TEST_F(SampleGameTest, UnknownTokensFramesBeforeIdentifyAndForbiddenRoomsEndWithAnError) {
  struct Case { QString token; QString room; int code; };
  // Both regular clients must be connected first, or a late one would be counted as a retry by the
  // stranger.
  ASSERT_TRUE(spinUntil([&] { return server.openConnections() == 2; }));
  // The first row has a token the server does not know. The second has a known token, but the room
  // check turns down "text-1" for lacking the "vc-" prefix.
  const Case cases[] = {
      {QStringLiteral("tok-nobody"), kNimRoom, 4001},
      {QStringLiteral("tok-c"), QStringLiteral("text-1"), 4003},
  };
  for (const auto& c : cases) {
    const int before = server.connectionCount();
    auto stranger = client(c.token, c.room);
    ASSERT_TRUE(spinUntil([&] { return stranger->hasError(); })) << c.code;
    EXPECT_EQ(stranger->error(), L10n::t(QStringLiteral("error_occurred")));
    EXPECT_EQ(server.serverCloseCodes().last(), c.code);
    // Time passes and the event loop turns, so a scheduled retry would get its chance to open
    // another connection.
    clock->advance(5'000);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.connectionCount(), before + 1) << "no retry after " << c.code;
  }

  // A client that speaks before identifying.
  QWebSocket raw;
  // A bare socket is used because the game client identifies itself before it joins and could not
  // send the frames in this order.
  raw.open(QUrl(service.wsBaseUrl() + server.path()));
  ASSERT_TRUE(spinUntil([&] { return raw.state() == QAbstractSocket::ConnectedState; }));
  raw.sendTextMessage(QStringLiteral(R"({"op":"join"})"));
  ASSERT_TRUE(spinUntil([&] { return raw.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_EQ(raw.closeCode(), 4001);
}

TEST_F(SampleGameTest, EachSeatSeesItsOwnViewAndWatchersSeeTheGame) {
  seatAliceAndBob();
  // Cid comes in while the game is running and is brought up to date by the state he receives,
  // without taking a seat.
  auto cid = client(QStringLiteral("tok-c"));
  ASSERT_TRUE(spinUntil([&] { return alice->state().joined.size() == 3; }));
  ASSERT_TRUE(spinUntil([&] { return cid->state().phase == QLatin1String("play"); }));
  EXPECT_EQ(cid->state().you, QStringLiteral("cid"));
  EXPECT_EQ(cid->state().players, alice->state().players);
  // A watcher's take is refused like any other out-of-turn action.
  cid->take(1);
  ASSERT_TRUE(spinUntil([&] { return !server.refusals().isEmpty(); }));
  EXPECT_EQ(server.refusals().last().user, QStringLiteral("cid"));
}

TEST_F(SampleGameTest, TheStandInPlayerAcceptsAndPlaysItsSeat) {
  // The bot is set before the client enters, which is why it stands first in the list of those in
  // the room. The name "vc-solo" passes the room check and keeps this game apart from the room
  // Alice and Bob are in.
  server.setBot(QStringLiteral("nimbot"));
  auto solo = client(QStringLiteral("tok-c"), QStringLiteral("vc-solo"));
  ASSERT_TRUE(spinUntil([&] { return solo->state().joined == QStringList{"nimbot", "cid"}; }));
  solo->challenge(QStringLiteral("nimbot"));
  ASSERT_TRUE(spinUntil([&] { return solo->state().phase == QLatin1String("play"); }));
  for (int guard = 0; solo->state().phase == QLatin1String("play") && guard < 20; ++guard) {
    ASSERT_EQ(solo->state().turn, QStringLiteral("cid"));  // the bot has moved already
    const int pile = solo->state().pile;
    solo->take(1);
    // The check at the top of the loop expects the turn to be back with cid, so the state that
    // shows the smaller pile must already include the bot's answer.
    ASSERT_TRUE(spinUntil([&] { return solo->state().pile < pile; }));
  }
  EXPECT_EQ(solo->state().phase, QStringLiteral("end"));
  EXPECT_EQ(solo->state().winner, QStringLiteral("nimbot"));  // it plays the winning line
}

}  // namespace
