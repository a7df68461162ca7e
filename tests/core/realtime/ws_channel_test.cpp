/*
 * Tests WsChannel, the one-connection WebSocket wrapper, against a fake gateway over loopback
 * sockets. Frames sent early wait in a queue until the connection opens. However the connection
 * ends, the owner hears of it once, with a code and a reason, and not from inside its own call;
 * after dispose() it hears nothing. watch() writes texts and closes into one log, and settle()
 * gives a surplus report time to arrive before a test claims there was none.
 */
#include "core/realtime/ws_channel.h"

#include "support/fake_gateway.h"
#include "support/fake_service.h"
#include "support/test_async.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class WsChannelTest : public ::testing::Test {
 protected:
  QUrl gatewayUrl() const { return QUrl(service.wsBaseUrl() + QStringLiteral("/gateway")); }

  // Records every outcome so a test can assert on the full sequence.
  void watch(WsChannel& ch) {
    // The channel is its own context object, so the connections end with it. The log belongs to
    // the fixture and outlives channels created inside a test.
    QObject::connect(&ch, &WsChannel::textReceived, &ch, [this](const QString& t) { log.append("text:" + t); });
    QObject::connect(&ch, &WsChannel::closed, &ch, [this](int code, const QString& reason) {
      log.append(QStringLiteral("closed:%1:%2").arg(code).arg(reason));
    });
  }
  int closedCount() const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [](const QString& s) { return s.startsWith("closed:"); }));
  }
  // Lets any late socket signals arrive before asserting that nothing more came.
  void settle() { spinUntil([] { return false; }, 50); }

  FakeService service;
  FakeGateway gateway{service};
  QStringList log;
};

TEST_F(WsChannelTest, FramesSentBeforeOpenAreQueuedAndSentInOrderOnConnect) {
  WsChannel ch;
  watch(ch);
  // Sent before open() was even called; it must be queued like the two sent while connecting, and
  // go out first.
  ch.send(QStringLiteral("one"));
  ch.open(gatewayUrl());
  ch.send(QStringLiteral("two"));
  ch.send(QStringLiteral("three"));
  EXPECT_EQ(ch.state(), WsChannel::State::Connecting);
  EXPECT_EQ(ch.pendingFrames(), 3);

  ASSERT_TRUE(spinUntil([&] { return gateway.frames().size() == 3; }));
  EXPECT_EQ(gateway.frames().at(0).text, QStringLiteral("one"));
  EXPECT_EQ(gateway.frames().at(1).text, QStringLiteral("two"));
  EXPECT_EQ(gateway.frames().at(2).text, QStringLiteral("three"));
  EXPECT_EQ(ch.state(), WsChannel::State::Open);
  EXPECT_EQ(ch.pendingFrames(), 0);

  ASSERT_TRUE(gateway.sendText(QStringLiteral("hello")));
  ASSERT_TRUE(spinUntil([&] { return log.contains(QStringLiteral("text:hello")); }));
}

TEST_F(WsChannelTest, ServerCloseIsReportedOnceWithItsCodeAndReason) {
  WsChannel ch;
  watch(ch);
  ch.open(gatewayUrl());
  // Both ends must be open: the channel to count as connected, and the service to have a
  // connection it can close.
  ASSERT_TRUE(spinUntil([&] { return gateway.openConnections() == 1 && ch.state() == WsChannel::State::Open; }));
  ASSERT_TRUE(gateway.closeWith(4003, QStringLiteral("bye")));
  ASSERT_TRUE(spinUntil([&] { return closedCount() == 1; }));
  settle();
  EXPECT_EQ(closedCount(), 1);
  EXPECT_EQ(log.last(), QStringLiteral("closed:4003:bye"));
  EXPECT_EQ(ch.state(), WsChannel::State::Closed);
  ch.send(QStringLiteral("late"));  // dropped, no crash
  // Closing a channel that has already ended must not produce a second report.
  ch.close();
  settle();
  EXPECT_EQ(closedCount(), 1);
}

TEST_F(WsChannelTest, FailedConnectsEndOnceAsAbnormal) {
  // A port nobody listens on, and a path the service refuses to upgrade.
  quint16 deadPort = 0;
  {
    // Takes a free port and releases it when the scope ends, so a connect to it is refused.
    FakeService gone;
    deadPort = gone.port();
  }
  const QList<QUrl> urls = {
      QUrl(QStringLiteral("ws://127.0.0.1:%1/gateway").arg(deadPort)),
      QUrl(service.wsBaseUrl() + QStringLiteral("/nothing-here")),
      QUrl(QStringLiteral("ftp://127.0.0.1/gateway")),
  };
  for (const QUrl& url : urls) {
    log.clear();
    WsChannel ch;
    watch(ch);
    ch.send(QStringLiteral("queued"));
    ch.open(url);
    // A failure known at once, such as the unusable scheme, is also reported later, so the owner
    // is not called back in the middle of open().
    EXPECT_EQ(closedCount(), 0) << url.toString().toStdString();  // never from inside open()
    ASSERT_TRUE(spinUntil([&] { return closedCount() == 1; })) << url.toString().toStdString();
    settle();
    // 1006 is the WebSocket code for an abnormal end, used where no close frame was received. The
    // queued frame is discarded and does not wait for another open().
    EXPECT_EQ(log, QStringList{QStringLiteral("closed:1006:")}) << url.toString().toStdString();
    EXPECT_EQ(ch.pendingFrames(), 0);
  }
  EXPECT_TRUE(gateway.frames().isEmpty());
}

TEST_F(WsChannelTest, OwnCloseReportsOurCodeOnceAndAfterTheCall) {
  WsChannel ch;
  watch(ch);
  ch.open(gatewayUrl());
  ASSERT_TRUE(spinUntil([&] { return ch.state() == WsChannel::State::Open; }));
  ch.close(4000, QStringLiteral("done"));
  // The report is deferred for the channel's own close too, so close() returns before the owner is
  // told.
  EXPECT_EQ(closedCount(), 0);
  // The channel is closing by now, so this frame is dropped and the service must never see it.
  ch.send(QStringLiteral("after close"));
  // Waits for both sides, since the local report and the close code at the service may arrive in
  // either order.
  ASSERT_TRUE(spinUntil([&] { return closedCount() == 1 && gateway.closeCodes().size() == 1; }));
  settle();
  EXPECT_EQ(log.last(), QStringLiteral("closed:4000:done"));
  EXPECT_EQ(closedCount(), 1);
  EXPECT_EQ(gateway.closeCodes(), QList<int>{4000});
  EXPECT_TRUE(gateway.frames().isEmpty());
}

TEST_F(WsChannelTest, CloseWhileConnectingEndsOnceAndSendsNothing) {
  WsChannel ch;
  watch(ch);
  ch.open(gatewayUrl());
  ch.send(QStringLiteral("never"));
  ch.close();
  ASSERT_TRUE(spinUntil([&] { return closedCount() == 1; }));
  settle();
  // The owner's own close is reported as the normal 1000, not as the 1006 of a failed connect,
  // although the connection never opened.
  EXPECT_EQ(log, QStringList{QStringLiteral("closed:1000:")});
  EXPECT_TRUE(gateway.frames().isEmpty());
}

TEST_F(WsChannelTest, NothingIsDeliveredAfterDispose) {
  auto ch = std::make_unique<WsChannel>();
  watch(*ch);
  ch->open(gatewayUrl());
  ASSERT_TRUE(spinUntil([&] { return ch->state() == WsChannel::State::Open && gateway.openConnections() == 1; }));
  // Already on its way when the channel is disposed of. It may still reach the socket, but must
  // not reach the owner.
  ASSERT_TRUE(gateway.sendText(QStringLiteral("in flight")));
  ch->dispose();
  ch->send(QStringLiteral("after dispose"));
  // The service sees a polite close.
  ASSERT_TRUE(spinUntil([&] { return gateway.closeCodes().size() == 1; }));
  settle();
  // Dispose is silent towards the owner, yet the service gets a proper close frame with the normal
  // code.
  EXPECT_EQ(gateway.closeCodes(), QList<int>{WsChannel::kNormalClose});
  EXPECT_TRUE(log.isEmpty()) << "nothing reaches the owner after dispose";
  EXPECT_TRUE(gateway.frames().isEmpty());
  ch.reset();  // destroying a disposed channel is fine too
  settle();
}

TEST_F(WsChannelTest, DestroyingAnOpenChannelClosesTheConnection) {
  {
    WsChannel ch;
    ch.open(gatewayUrl());
    ASSERT_TRUE(spinUntil([&] { return ch.state() == WsChannel::State::Open; }));
  }
  // Leaving the scope destroyed the channel without close() or dispose(); the service must still
  // see the connection end with the normal code.
  ASSERT_TRUE(spinUntil([&] { return gateway.openConnections() == 0; }));
  EXPECT_EQ(gateway.closeCodes(), QList<int>{WsChannel::kNormalClose});
}

}  // namespace
