/*
 * Runs a GatewayClient against a scripted gateway over loopback sockets and checks how it signs
 * in, keeps the link alive, backs off, stops and decodes frames. Two kinds of time are in play:
 * socket traffic needs real event-loop turns, which spinUntil() gives, while heartbeats, deadlines
 * and reconnects run on the virtual clock and move when a test advances it. So a test waits until
 * the client has reacted before it advances the clock or reads a timer. The fixture shares the
 * recorded events, the queue of jitter values and the process-wide log and service status, which
 * SetUp() resets.
 */
#include "core/realtime/gateway_client.h"

#include "core/logging/app_logger.h"
#include "core/service_status/service_status.h"
#include "core/time/clock.h"
#include "support/fake_gateway.h"
#include "support/fake_service.h"
#include "support/test_async.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Distinctive enough that finding it in a log line can only mean the token leaked there.
const QString kToken = QStringLiteral("tok-3f9a1c");

// Member order matters. The clock comes first so that it is in place before the client exists and
// outlives it, and the service precedes the gateway that is built on it. Destruction runs the
// other way, so the client goes while its server and clock still stand.
class GatewayClientTest : public ::testing::Test {
 protected:
  // The logger and the service status are singletons, so entries or a busy report left by an
  // earlier test would change log checks and reconnect delays here.
  void SetUp() override {
    AppLogger::instance().clear();
    ServiceStatus::instance().reportReachable();
    client.setApiBaseUrl(service.baseUrl());
    // An empty queue yields 0, so a test that sets no jitter sees the bare back-off step. Each
    // value is used up by one request, in order.
    client.setJitterSource([this] {
      if (jitter.empty()) return 0;
      const int next = jitter.front();
      jitter.pop_front();
      return next;
    });
    // Keeps the full event sequence, including the client's own "__ready" and "__auth_failed", so
    // tests can check order as well as counts.
    QObject::connect(&client, &GatewayClient::event, &client, [this](const GwEvent& e) { events.append(e); });
  }
  void TearDown() override { ServiceStatus::instance().reportReachable(); }

  // Waits for the state and the event, because the state changes first and listeners hear later.
  // An old "__ready" still in the list would satisfy the second half, so tests that call this
  // repeatedly clear the list first.
  void startConnected(const QString& token = kToken) {
    client.start(token);
    ASSERT_TRUE(spinUntil([&] { return client.connected() && count("__ready") >= 1; }));
  }
  int count(const QString& type) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const GwEvent& e) { return e.t == type; }));
  }
  // The delay of the one pending timer (the reconnect once the link is lost).
  qint64 nextTimerIn() { return clock->nextDueMs() - clock->nowMs(); }
  // Waits until the client has noticed the loss and scheduled reconnect `n`.
  bool waitForAttempt(int n) { return spinUntil([&] { return client.attempts() == n; }); }
  // A marker event after other frames proves the earlier ones were handled.
  bool roundTrip() {
    // A new number for each call keeps a marker from an earlier round trip from ending this wait
    // too soon.
    const QString marker = QStringLiteral("MARK_%1").arg(++markers);
    if (!gateway.sendEvent(marker)) return false;
    // Compares the newest event rather than searching the list, so nothing may have been delivered
    // after the marker.
    return spinUntil([&] { return !events.isEmpty() && events.last().t == marker; });
  }
  QStringList logLines() const { return AppLogger::instance().formattedLines(); }
  bool logHas(const QString& text) const {
    const QStringList lines = logLines();
    return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); });
  }

  ScopedVirtualClock clock;
  FakeService service;
  FakeGateway gateway{service};
  GatewayClient client;
  QList<GwEvent> events;
  // Jitter in milliseconds for the coming reconnects, taken from the front.
  std::deque<int> jitter;
  int markers = 0;
};

TEST(GatewayUrlTest, ApiBaseWithWsSchemeAndGatewayPath) {
  struct Case { const char* base; const char* url; };
  // The scheme keeps its security level (http to ws, https to wss), and a path in the base such as
  // /v2 stays in front of /gateway.
  const Case cases[] = {
      {"http://127.0.0.1:8080", "ws://127.0.0.1:8080/gateway"},
      {"https://api.example.test", "wss://api.example.test/gateway"},
      {"https://api.example.test/v2", "wss://api.example.test/v2/gateway"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GatewayClient::gatewayUrlFor(QString::fromLatin1(c.base)).toString(), QString::fromLatin1(c.url));
  }
}

// Holds the handshake between its two halves to show that an open socket with an identify sent
// does not yet count as connected.
TEST_F(GatewayClientTest, IdentifiesWithTheTokenAndIsConnectedOnReady) {
  QSignalSpy states(&client, &GatewayClient::stateChanged);
  // With the automatic answer off, "ready" comes when the test sends it, which leaves time to look
  // at the state in between.
  gateway.setAnswerIdentify(false);
  client.start(kToken);
  ASSERT_TRUE(spinUntil([&] { return gateway.count("identify") == 1; }));
  // Open and identified, but not yet accepted.
  EXPECT_EQ(client.state(), GwState::Offline);
  EXPECT_FALSE(client.connected());
  EXPECT_EQ(gateway.frames().first().op(), QStringLiteral("identify"));
  EXPECT_EQ(gateway.identifyTokens(), QStringList{kToken});

  ASSERT_TRUE(gateway.sendReady());
  ASSERT_TRUE(spinUntil([&] { return count("__ready") == 1; }));
  EXPECT_EQ(client.state(), GwState::Connected);
  // One signal for the whole sign-in: start() and the open socket announced nothing, and "ready"
  // announced Connected.
  ASSERT_EQ(states.count(), 1);
  EXPECT_EQ(states.at(0).at(0).value<GwState>(), GwState::Connected);
  const GwEvent ready = events.first();
  EXPECT_TRUE(ready.g.isEmpty());
  EXPECT_TRUE(ready.c.isEmpty());
  EXPECT_TRUE(ready.d.isEmpty());
  EXPECT_TRUE(logHas(QStringLiteral("Gateway connected")));
  EXPECT_EQ(gateway.connectionCount(), 1);
}

TEST_F(GatewayClientTest, SameTokenWhileConnectedKeepsTheConnection) {
  startConnected();
  client.start(kToken);
  // Gives a wrongly opened second connection or a repeated identify time to show up before the
  // counts are read.
  ASSERT_TRUE(roundTrip());
  EXPECT_EQ(gateway.connectionCount(), 1);
  EXPECT_EQ(gateway.count("identify"), 1);
  EXPECT_TRUE(client.connected());
}

// The old socket ends after its replacement has started. If the client took that end for a loss of
// the current link, it would schedule a reconnect beside a healthy connection.
TEST_F(GatewayClientTest, NewTokenReplacesTheSocketWithoutALateReconnect) {
  startConnected();
  client.start(QStringLiteral("tok-other"));
  // Waiting for the service to count one open connection means the old socket has really closed,
  // so the timer checks below don't run before its end could do harm.
  ASSERT_TRUE(spinUntil([&] { return count("__ready") == 2 && gateway.openConnections() == 1; }));
  ASSERT_TRUE(roundTrip());
  EXPECT_EQ(gateway.identifyTokens(), (QStringList{kToken, QStringLiteral("tok-other")}));
  EXPECT_EQ(gateway.connectionCount(), 2);
  // The replaced socket's end scheduled nothing: only the heartbeat runs.
  EXPECT_EQ(clock->activeTimers(), 1);
  // The virtual clock has not moved, so the heartbeat is a full period away. A stray reconnect
  // would be due first, at 1000 ms with no jitter queued.
  EXPECT_EQ(nextTimerIn(), GatewayClient::kHeartbeatMs);
  EXPECT_EQ(client.attempts(), 0);
  EXPECT_EQ(client.state(), GwState::Connected);
}

TEST_F(GatewayClientTest, SameTokenWhileReconnectingConnectsAtOnce) {
  startConnected();
  ASSERT_TRUE(gateway.closeWith(1011));
  ASSERT_TRUE(waitForAttempt(1));
  EXPECT_EQ(client.state(), GwState::Reconnecting);
  client.start(kToken);
  // Checked without spinning: start() itself clears the count, before the new connection is up.
  EXPECT_EQ(client.attempts(), 0);
  ASSERT_TRUE(spinUntil([&] { return count("__ready") == 2; }));  // no clock advance needed
  EXPECT_EQ(gateway.connectionCount(), 2);
  EXPECT_EQ(clock->activeTimers(), 1);  // the heartbeat; the old reconnect timer is gone
}

// Traced on the virtual clock: the heartbeat goes out at 45,000 ms, its answer comes at 45,250,
// the link is still up at 61,250, and the next heartbeat goes out at 90,000.
TEST_F(GatewayClientTest, HeartbeatEvery45SecondsMeasuresTheAnswerTime) {
  QSignalSpy latency(&client, &GatewayClient::latencyMsChanged);
  // The test sends the answers itself, so it decides how much virtual time lies between a
  // heartbeat and its answer.
  gateway.setAnswerHeartbeat(false);
  startConnected();
  // An answer with no heartbeat outstanding measures nothing.
  ASSERT_TRUE(gateway.sendHeartbeatAck());
  ASSERT_TRUE(roundTrip());
  // -1 stands for no measurement, which keeps it apart from a real answer time of 0.
  EXPECT_EQ(client.latencyMs(), -1);

  // One millisecond short of the period, then the last one, pins the interval exactly instead of
  // merely showing that a heartbeat comes at some point.
  clock->advance(GatewayClient::kHeartbeatMs - 1);
  EXPECT_EQ(gateway.count("heartbeat"), 0);
  clock->advance(1);
  ASSERT_TRUE(spinUntil([&] { return gateway.count("heartbeat") == 1; }));
  EXPECT_EQ(gateway.frames().last().json, (QJsonObject{{"op", "heartbeat"}}));

  clock->advance(250);
  ASSERT_TRUE(gateway.sendHeartbeatAck());
  ASSERT_TRUE(spinUntil([&] { return client.latencyMs() == 250; }));
  // A second answer finds no stamp and changes nothing.
  ASSERT_TRUE(gateway.sendHeartbeatAck());
  ASSERT_TRUE(roundTrip());
  EXPECT_EQ(client.latencyMs(), 250);
  // The stray answer before the first heartbeat and the duplicate after it raised no signal; the
  // measured 250 did.
  EXPECT_EQ(latency.count(), 1);

  // The answer cleared the deadline: well past 15 s the link is still up.
  clock->advance(GatewayClient::kAnswerDeadlineMs + 1000);
  ASSERT_TRUE(roundTrip());
  EXPECT_TRUE(client.connected());

  // Subtracts the time already spent since the first heartbeat: 45,000 - 250 - 15,000 - 1,000 =
  // 28,750 ms. The second one is therefore due a period after the first, not a period after its
  // answer.
  clock->advance(GatewayClient::kHeartbeatMs - 250 - GatewayClient::kAnswerDeadlineMs - 1000);
  ASSERT_TRUE(spinUntil([&] { return gateway.count("heartbeat") == 2; }));
  EXPECT_EQ(gateway.connectionCount(), 1);
}

TEST_F(GatewayClientTest, UnansweredHeartbeatClosesAfter15SecondsAndReconnects) {
  gateway.setAnswerHeartbeat(false);
  jitter = {321};
  startConnected();
  clock->advance(GatewayClient::kHeartbeatMs);
  ASSERT_TRUE(spinUntil([&] { return gateway.count("heartbeat") == 1; }));

  clock->advance(GatewayClient::kAnswerDeadlineMs - 1);
  // The link is still usable at 14,999 ms. This traffic does not count as an answer either, since
  // the deadline still strikes one millisecond later.
  ASSERT_TRUE(roundTrip());
  EXPECT_TRUE(client.connected());

  clock->advance(1);
  ASSERT_TRUE(waitForAttempt(1));
  EXPECT_EQ(client.state(), GwState::Reconnecting);
  EXPECT_EQ(client.latencyMs(), -1);
  // First back-off step of 1000 ms plus the queued jitter of 321.
  EXPECT_EQ(nextTimerIn(), 1321);
  ASSERT_TRUE(spinUntil([&] { return gateway.openConnections() == 0; }));

  clock->advance(1321);
  ASSERT_TRUE(spinUntil([&] { return count("__ready") == 2; }));
  EXPECT_EQ(gateway.connectionCount(), 2);
  // The reconnect identifies again with the token kept from start(); nobody passes it in a second
  // time.
  EXPECT_EQ(gateway.identifyTokens(), (QStringList{kToken, kToken}));
  // Reaching "ready" resets the count, so a later loss starts again from the shortest delay.
  EXPECT_EQ(client.attempts(), 0);
}

TEST_F(GatewayClientTest, BackoffDoublesToSixteenSecondsPlusJitter) {
  // The service accepts the socket but never says "ready", then drops it.
  gateway.setAnswerIdentify(false);
  // Closing on identify makes each connection fail before "ready". A "ready" in between would
  // reset the attempt count and the delay would never grow.
  QObject::connect(&gateway, &FakeGateway::frameReceived, &gateway, [this](const FakeGateway::Frame& f) {
    if (f.op() == QLatin1String("identify")) gateway.closeWith(1011);
  });
  jitter = {0, 123, 999, 500, 1, 7, 42};
  // The steps are 1000, 2000, 4000, 8000 and then 16,000 for good, with the jitter added on top of
  // the cap: the second delay is 2000 + 123, the last 16,000 + 42.
  const qint64 expected[] = {1000, 2123, 4999, 8500, 16001, 16007, 16042};

  client.start(kToken);
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(waitForAttempt(i + 1)) << i;
    EXPECT_EQ(client.state(), GwState::Reconnecting);
    EXPECT_EQ(client.latencyMs(), -1);
    EXPECT_EQ(nextTimerIn(), expected[i]) << i;
    // Reads the newest log line, so the delay the client announces must be the one its timer uses,
    // jitter included, with attempts counted from 1.
    EXPECT_EQ(AppLogger::instance().lines().last().message,
              QStringLiteral("Gateway disconnected — reconnecting in %1ms (attempt %2)").arg(expected[i]).arg(i + 1));
    // In round i there have been the first connection and i reconnects, hence i + 1. One
    // millisecond early must add none; the next one must.
    clock->advance(expected[i] - 1);
    EXPECT_EQ(gateway.connectionCount(), i + 1) << i;
    clock->advance(1);
    ASSERT_TRUE(spinUntil([&] { return gateway.connectionCount() == i + 2; })) << i;
  }
  EXPECT_EQ(count("__ready"), 0);
}

// A link that never came up has to lead to the same retry as one that was lost, whether the port
// is closed, the upgrade is refused or the URL scheme is unusable.
TEST_F(GatewayClientTest, ConnectFailuresAlsoReconnect) {
  quint16 deadPort = 0;
  {
    // Starting a service and destroying it yields a port number on which nothing listens any more.
    FakeService gone;
    deadPort = gone.port();
  }
  // A second service without a FakeGateway attached; the fixture's own service has one and would
  // accept the connection.
  FakeService noGateway;
  const QString bases[] = {
      QStringLiteral("http://127.0.0.1:%1").arg(deadPort),
      noGateway.baseUrl(),
      QStringLiteral("gopher://127.0.0.1:1"),
  };
  for (const QString& base : bases) {
    // A fresh client per address starts at attempt 0. Its end also takes its reconnect timer
    // along, so the clock's next due time belongs to the client under test.
    GatewayClient other;
    other.setApiBaseUrl(base);
    other.setJitterSource([] { return 5; });
    other.start(kToken);
    ASSERT_TRUE(spinUntil([&] { return other.attempts() == 1; })) << base.toStdString();
    EXPECT_EQ(other.state(), GwState::Reconnecting);
    // 1000 ms for the first step plus the fixed jitter of 5.
    EXPECT_EQ(clock->nextDueMs() - clock->nowMs(), 1005);
  }
}

TEST_F(GatewayClientTest, BusyServiceStretchesTheFirstWait) {
  struct Case { bool unavailable; int retryAfter; int jitter; qint64 delay; };
  // Retry-after is in seconds and the delay in milliseconds: 30 s and a jitter of 250 give 30,250.
  // With 0 s, or with the unavailable flag set, the first back-off step of 1000 is used instead.
  const Case cases[] = {
      {false, 30, 250, 30'250},  // busy: wait out retry-after, plus jitter
      {false, 5, 10, 5'010},
      {false, 0, 10, 1'010},     // nothing asked for: plain back-off
      {true, 30, 250, 1'250},    // unavailable does not count as busy
  };
  int n = 0;
  for (const auto& c : cases) {
    // Clears the report of the round before, so each case is judged on its own status.
    ServiceStatus::instance().reportReachable();
    events.clear();
    jitter = {c.jitter};
    startConnected();
    // Reported while the link is up, so it is in force when the close below makes the client work
    // out its wait.
    ServiceStatus::instance().reportAtCapacity(c.unavailable, c.retryAfter);
    ASSERT_TRUE(gateway.closeWith(1001));
    ASSERT_TRUE(waitForAttempt(1)) << n;
    EXPECT_EQ(nextTimerIn(), c.delay) << n;
    // Cancels the reconnect still pending; otherwise its timer would carry over into the next
    // case.
    client.stop();
    ++n;
  }
}

// Codes 4001 and 4002 mean the token was refused, so trying again with it is pointless. The client
// reports "__auth_failed" and goes to Offline, not Reconnecting.
TEST_F(GatewayClientTest, AuthCloseCodesSignOutAndNeverReconnect) {
  struct Case { int code; QString reason; };
  const Case cases[] = {{4001, QStringLiteral("bad token")}, {4002, QString()}};
  for (const auto& c : cases) {
    events.clear();
    startConnected();
    // Turns on the second heartbeat timer too, so that finding no active timers afterwards covers
    // both kinds.
    client.setFastPing(true);
    const int connections = gateway.connectionCount();
    ASSERT_TRUE(gateway.closeWith(c.code, c.reason));
    ASSERT_TRUE(spinUntil([&] { return count("__auth_failed") == 1; })) << c.code;
    const GwEvent failed = events.last();
    EXPECT_EQ(failed.d, (QJsonObject{{"code", c.code}, {"reason", c.reason}}));
    EXPECT_TRUE(failed.g.isEmpty() && failed.c.isEmpty());
    EXPECT_EQ(client.state(), GwState::Offline);
    EXPECT_EQ(client.latencyMs(), -1);
    EXPECT_EQ(clock->activeTimers(), 0);
    // The log is not cleared between rounds, but the code in the text ties each match to its own
    // case. An empty reason still prints its quotes.
    EXPECT_TRUE(logHas(QStringLiteral("Gateway closed (%1, \"%2\") — signing out").arg(c.code).arg(c.reason)));

    const int heartbeats = gateway.count("heartbeat");
    // Two minutes is longer than the regular heartbeat period and the longest plain back-off, so
    // anything left running would have shown itself.
    clock->advance(120'000);
    EXPECT_EQ(gateway.connectionCount(), connections);
    EXPECT_EQ(gateway.count("heartbeat"), heartbeats);
    // The setting outlives the closed link, so it is switched off before the next round connects.
    client.setFastPing(false);
  }
  // The next start signs in again.
  client.start(kToken);
  ASSERT_TRUE(spinUntil([&] { return client.connected(); }));
}

TEST_F(GatewayClientTest, StopEndsForGood) {
  startConnected();
  client.setFastPing(true);
  // The answer arrives without the virtual clock moving, so 0 is a measured value here and differs
  // from the initial -1.
  ASSERT_TRUE(spinUntil([&] { return client.latencyMs() == 0; }));  // fast ping answered
  client.stop();
  EXPECT_EQ(client.state(), GwState::Offline);
  EXPECT_EQ(client.latencyMs(), -1);
  EXPECT_FALSE(client.connected());
  EXPECT_EQ(clock->activeTimers(), 0);
  ASSERT_TRUE(spinUntil([&] { return gateway.openConnections() == 0; }));
  // The service receives a regular close with code 1000, not just a dropped connection.
  EXPECT_EQ(gateway.closeCodes(), QList<int>{1000});

  const int heartbeats = gateway.count("heartbeat");
  clock->advance(120'000);
  // A predicate that is never true spends 50 ms of real time, in which late socket traffic could
  // still arrive. Advancing the virtual clock alone would not let it in.
  spinUntil([] { return false; }, 50);
  EXPECT_EQ(gateway.count("heartbeat"), heartbeats);
  EXPECT_EQ(gateway.connectionCount(), 1);
  EXPECT_EQ(client.state(), GwState::Offline);
  EXPECT_EQ(count("__auth_failed"), 0);
}

TEST_F(GatewayClientTest, StopWhileReconnectingCancelsTheReconnect) {
  startConnected();
  ASSERT_TRUE(gateway.closeWith(1011));
  ASSERT_TRUE(waitForAttempt(1));
  client.stop();
  EXPECT_EQ(client.state(), GwState::Offline);
  EXPECT_EQ(clock->activeTimers(), 0);
  // Far beyond the first back-off step of 1000 ms, so a surviving timer would have opened a second
  // connection.
  clock->advance(60'000);
  EXPECT_EQ(gateway.connectionCount(), 1);
}

// Fast pings go out at 0, 6, 12, 18, 24 and 30 s. They serve to measure the answer time and must
// not bring the 15 s deadline of the regular heartbeat with them.
TEST_F(GatewayClientTest, FastPingEverySixSecondsWithoutADeadline) {
  gateway.setAnswerHeartbeat(false);
  startConnected();
  client.setFastPing(true);
  ASSERT_TRUE(spinUntil([&] { return gateway.count("heartbeat") == 1; }));  // at once
  clock->advance(GatewayClient::kFastPingMs);
  ASSERT_TRUE(spinUntil([&] { return gateway.count("heartbeat") == 2; }));
  clock->advance(GatewayClient::kFastPingMs);
  ASSERT_TRUE(spinUntil([&] { return gateway.count("heartbeat") == 3; }));
  // 20 s of unanswered fast pings: no deadline closes the socket.
  clock->advance(20'000);  // t = 32 s
  // Two pings were sent by 12 s beyond the immediate one; the jump to 32 s adds those due at 18,
  // 24 and 30 s, which makes six.
  ASSERT_TRUE(spinUntil([&] { return gateway.count("heartbeat") == 6; }));
  ASSERT_TRUE(roundTrip());
  EXPECT_TRUE(client.connected());
  EXPECT_EQ(gateway.connectionCount(), 1);

  client.setFastPing(false);
  // Pings would have been due at 36 and 42 s. Stopping at 44 s keeps the regular heartbeat at 45 s
  // out of the count.
  clock->advance(12'000);  // t = 44 s, before the regular tick
  ASSERT_TRUE(roundTrip());
  EXPECT_EQ(gateway.count("heartbeat"), 6);
}

TEST_F(GatewayClientTest, FastPingWantedBeforeReadyStartsOnReady) {
  gateway.setAnswerIdentify(false);
  gateway.setAnswerHeartbeat(false);
  // Set before there is a connection: the client has to remember the wish and act on it at
  // "ready".
  client.setFastPing(true);
  client.start(kToken);
  ASSERT_TRUE(spinUntil([&] { return gateway.count("identify") == 1; }));
  clock->advance(GatewayClient::kFastPingMs * 2);
  // Events are passed on before "ready" as well, so the marker can prove that twelve seconds
  // brought no ping.
  ASSERT_TRUE(roundTrip());
  EXPECT_EQ(gateway.count("heartbeat"), 0);

  ASSERT_TRUE(gateway.sendReady());
  // No clock advance is needed, as the first ping goes out on "ready" itself rather than one
  // interval later.
  ASSERT_TRUE(spinUntil([&] { return gateway.count("heartbeat") == 1; }));
  clock->advance(40);
  ASSERT_TRUE(gateway.sendHeartbeatAck());
  ASSERT_TRUE(spinUntil([&] { return client.latencyMs() == 40; }));

  // Lost link: the fast ping stops with it.
  ASSERT_TRUE(gateway.closeWith(1001));
  ASSERT_TRUE(waitForAttempt(1));
  EXPECT_EQ(clock->activeTimers(), 1);  // the reconnect only
}

TEST_F(GatewayClientTest, MalformedFramesAreDropped) {
  startConnected();
  events.clear();
  // Covers text that does not parse, JSON that is not an object, members of the wrong type, and an
  // "op" that is unknown or not a string. An unknown "op" spoils the frame even when a usable "t"
  // stands beside it.
  const QString bad[] = {
      QStringLiteral("not json"),
      QString(),
      QStringLiteral("[1,2]"),
      QStringLiteral("\"text\""),
      QStringLiteral("42"),
      QStringLiteral("null"),
      QStringLiteral("{\"t\":"),
      QStringLiteral(R"({"t":5})"),
      QStringLiteral(R"({"t":"MESSAGE_CREATE","c":42,"d":{}})"),
      QStringLiteral(R"({"t":"X","g":true})"),
      QStringLiteral(R"({"t":"X","g":{"id":"1"}})"),
      QStringLiteral(R"({"t":"X","d":[1]})"),
      QStringLiteral(R"({"t":"X","d":"payload"})"),
      QStringLiteral(R"({"op":"hello","t":"X"})"),
      QStringLiteral(R"({"op":7})"),
  };
  for (const QString& text : bad) ASSERT_TRUE(gateway.sendText(text));
  // The content would be a valid event as text; it is dropped for arriving as a binary message.
  ASSERT_TRUE(gateway.sendBinary(QByteArrayLiteral(R"({"t":"BINARY"})")));
  // Differs from one of the bad frames only in "c" being a string, and shows that decoding still
  // works after the bad ones.
  ASSERT_TRUE(gateway.sendText(QStringLiteral(R"({"t":"MESSAGE_CREATE","c":"42","d":{}})")));
  ASSERT_TRUE(roundTrip());

  // The good frame and the round-trip marker. A bad frame that slipped through would raise the
  // count.
  ASSERT_EQ(events.size(), 2);
  EXPECT_EQ(events.at(0).t, QStringLiteral("MESSAGE_CREATE"));
  EXPECT_EQ(events.at(0).g, QString());
  EXPECT_EQ(events.at(0).c, QStringLiteral("42"));
  EXPECT_TRUE(events.at(0).d.isEmpty());
  EXPECT_TRUE(client.connected());
  EXPECT_EQ(gateway.connectionCount(), 1);
}

TEST_F(GatewayClientTest, EventsReachEveryListenerInOrder) {
  // Listens for the first "__ready" only, as start-up does to rejoin voice.
  int readyOnce = 0;
  // The lambda needs the connection handle, but connect() returns it only after the lambda has
  // been made. The shared holder is captured empty and filled by the assignment.
  auto once = std::make_shared<QMetaObject::Connection>();
  *once = QObject::connect(&client, &GatewayClient::event, &client, [&readyOnce, once](const GwEvent& e) {
    if (e.t != QLatin1String("__ready")) return;
    ++readyOnce;
    QObject::disconnect(*once);
  });
  startConnected();
  QList<GwEvent> second;
  // Attached after the first "__ready", so this list starts with the events sent below and its
  // only "__ready" is the one from the reconnect.
  QObject::connect(&client, &GatewayClient::event, &client, [&](const GwEvent& e) { second.append(e); });

  const QJsonObject payload{{"id", "m1"}, {"text", "hi"}, {"n", 3}};
  ASSERT_TRUE(gateway.sendEvent("MESSAGE_CREATE", "g1", "c1", payload));
  ASSERT_TRUE(gateway.sendEvent("TYPING", "g1", "c1"));
  ASSERT_TRUE(gateway.closeWith(1001));
  ASSERT_TRUE(waitForAttempt(1));
  clock->advance(nextTimerIn());
  ASSERT_TRUE(spinUntil([&] { return count("__ready") == 2; }));
  ASSERT_TRUE(roundTrip());

  QStringList types;
  for (const auto& e : second) types.append(e.t);
  EXPECT_EQ(types, (QStringList{"MESSAGE_CREATE", "TYPING", "__ready", "MARK_1"}));
  EXPECT_EQ(second.first().g, QStringLiteral("g1"));
  EXPECT_EQ(second.first().c, QStringLiteral("c1"));
  EXPECT_EQ(second.first().d, payload);
  // Two "__ready" events were sent out, but the one-time listener removed itself during the first.
  EXPECT_EQ(readyOnce, 1);
}

TEST_F(GatewayClientTest, TheTokenNeverReachesTheLog) {
  gateway.setAnswerHeartbeat(false);
  startConnected();
  // Runs past the heartbeat and its unanswered deadline in one go, so the lines written on a
  // timeout and a reconnect are in the log as well.
  clock->advance(GatewayClient::kHeartbeatMs + GatewayClient::kAnswerDeadlineMs);
  ASSERT_TRUE(waitForAttempt(1));
  clock->advance(nextTimerIn());
  ASSERT_TRUE(spinUntil([&] { return count("__ready") == 2; }));
  // Even a service that echoes the token in its close reason.
  ASSERT_TRUE(gateway.closeWith(4001, QStringLiteral("token %1 revoked").arg(kToken)));
  ASSERT_TRUE(spinUntil([&] { return count("__auth_failed") == 1; }));

  const QStringList lines = logLines();
  // The loop below would pass on an empty log, so some lines must be there first.
  ASSERT_GE(lines.size(), 3);
  for (const QString& line : lines) EXPECT_FALSE(line.contains(kToken)) << line.toStdString();
  // The token is replaced by *** inside the reason; the rest of the text stays readable.
  EXPECT_TRUE(logHas(QStringLiteral("Gateway closed (4001, \"token *** revoked\") — signing out")));
}

}  // namespace

TEST_F(GatewayClientTest, AMessageAboveTheSocketLimitClosesAndReconnects) {
  struct Case {
    const char* name;
    qsizetype bytes;
    bool delivered;
  };
  // The limit lies between the two sizes: a one MiB padding arrives whole, an eight MiB one ends
  // the connection.
  const Case cases[] = {{"one MiB", 1024 * 1024, true}, {"eight MiB", 8 * 1024 * 1024, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    // The delivered case leaves the link up, and the next case goes on using it.
    if (!client.connected()) startConnected();
    const int connections = gateway.connectionCount();
    const QString padding(c.bytes, QLatin1Char('a'));
    ASSERT_TRUE(gateway.sendEvent(QStringLiteral("BIG"), {}, {}, QJsonObject{{QStringLiteral("pad"), padding}}));
    if (c.delivered) {
      ASSERT_TRUE(roundTrip());
      EXPECT_EQ(count("BIG"), 1);
      EXPECT_TRUE(client.connected());
      continue;
    }
    ASSERT_TRUE(waitForAttempt(1));
    EXPECT_EQ(count("BIG"), 0);
    // The close comes back after eight MiB through the loopback socket:
    // seconds on a loaded machine.
    constexpr int kBigFrameMs = 30'000;
    // 1009 is the WebSocket close code for a message that is too big. It is awaited before the
    // clock moves, so it belongs to this connection and not to its successor.
    ASSERT_TRUE(spinUntil([&] { return gateway.closeCodes().contains(1009); }, kBigFrameMs));
    clock->advance(nextTimerIn());
    // Exactly one more connection: the client recovers from the oversized message by an ordinary
    // reconnect.
    ASSERT_TRUE(spinUntil([&] { return client.connected() && gateway.connectionCount() == connections + 1; },
                          kBigFrameMs));
  }
}
