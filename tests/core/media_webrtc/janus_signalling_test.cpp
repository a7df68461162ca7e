// The signalling against a stand-in media server: how a session ends when
// the server goes away, and the keep-alive that holds it open meanwhile.
#include "support/fake_janus.h"

#include "core/media_webrtc/janus_signalling.h"
#include "core/time/clock.h"

#include "support/test_async.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tavrune;
using tavrune::testing::FakeJanus;
using tavrune::testing::FakeService;
using tavrune::testing::spinUntil;

namespace {

// Opens a session to the fake server before each test. Timers follow the virtual clock, while
// messages travel through the real event loop, so a test has to move the one and spin the other.
class JanusSignallingTest : public ::testing::Test {

 public:
  void SetUp() override {
    signalling = std::make_unique<JanusSignalling>(nullptr, &clock);
    tavrune::testing::await(signalling->open(QUrl(janus.roomUrl()).adjusted(QUrl::RemoveQuery)));
    // A fatal failure here keeps the test body from running on a session that never opened.
    ASSERT_TRUE(signalling->isOpen());
  }

  // Moves the keep-alive's clock and lets the server's answers arrive.
  void advance(qint64 ms) {
    // The condition is never true, so the loop runs for the full 50 ms, time for a keep-alive to
    // go out and its answer to return.
    clock.advance(ms);
    spinUntil([] { return false; }, 50);
  }

  // The order matters: the server refers to the service and the signalling to the clock, so the
  // signalling is declared last and destroyed first.
  FakeService service;
  FakeJanus janus{service};
  VirtualClock clock;
  std::unique_ptr<JanusSignalling> signalling;
};

TEST_F(JanusSignallingTest, AnsweredKeepAlivesHoldTheSessionPastTheServersMinute) {
  QSignalSpy lost(signalling.get(), &JanusSignalling::lost);
  // One interval at a time, so that each answer arrives before the clock moves on. A single jump
  // would leave no room for the answers in between.
  for (int i = 0; i < 4; ++i) advance(JanusSignalling::kKeepAliveMs);
  EXPECT_EQ(janus.count("keepalive"), 4);
  EXPECT_EQ(lost.count(), 0);
  EXPECT_TRUE(signalling->isOpen());
  for (const QJsonObject& m : janus.received()) {
    if (m.value("janus").toString() == "keepalive") EXPECT_EQ(m.value("session_id").toInteger(), FakeJanus::kSessionId);
  }
}

// Each way the server can end a session is reported once, with a reason.
struct LossCase {
  const char* name;
  // Gets the whole fixture in order to drive its server and clock, which is why those members are
  // public.
  std::function<void(JanusSignallingTest&)> cause;
  const char* reasonPart;
};

class JanusSessionLoss : public JanusSignallingTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(JanusSessionLoss, IsReportedOnceAsLost) {
  QSignalSpy lost(signalling.get(), &JanusSignalling::lost);
  GetParam().cause(*this);
  // The limit is in real milliseconds; the virtual clock stands still here.
  ASSERT_TRUE(spinUntil([&] { return lost.count() > 0; }, 3000)) << GetParam().name;
  EXPECT_TRUE(lost.front().front().toString().contains(QLatin1String(GetParam().reasonPart)))
      << lost.front().front().toString().toStdString();
  EXPECT_FALSE(signalling->isOpen());
  // Nothing that follows reports it again: neither the socket closing after
  // a time-out nor the keep-alive timer.
  advance(JanusSignalling::kKeepAliveMs + JanusSignalling::kKeepAliveAnswerMs);
  spinUntil([] { return false; }, 100);
  EXPECT_EQ(lost.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    ServerSide, JanusSessionLoss,
    ::testing::Values(
        LossCase{"socket closed", [](JanusSignallingTest& t) { t.janus.closeSockets(); }, "closed"},
        LossCase{"message too large",
                 [](JanusSignallingTest& t) {
                   // One message of 8,388,608 padding characters; the session is expected to end
                   // with the same "closed" reason as a plain close.
                   t.janus.send(QJsonObject{{"janus", "event"}, {"padding", QString(8 * 1024 * 1024, QLatin1Char('a'))}});
                 },
                 "closed"},
        LossCase{"session timed out", [](JanusSignallingTest& t) { t.janus.timeOutSession(); }, "timed"},
        LossCase{"keep-alive unanswered",
                 [](JanusSignallingTest& t) {
                   // Answers are switched off before the first keep-alive is due. The count then
                   // shows that it was really sent, so the loss comes from the missing answer.
                   t.janus.setAnswerKeepAlives(false);
                   t.advance(JanusSignalling::kKeepAliveMs);
                   EXPECT_EQ(t.janus.count("keepalive"), 1);
                   t.advance(JanusSignalling::kKeepAliveAnswerMs);
                 },
                 "answering"}),
    [](const ::testing::TestParamInfo<LossCase>& info) {
      std::string name = info.param.name;
      // Test names allow only letters, digits and underscores: "keep-alive unanswered" becomes
      // "keep_alive_unanswered". The cast is needed because isalnum is undefined for negative
      // values.
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST_F(JanusSignallingTest, AKeepAliveAnsweredLateWithinTheLimitKeepsTheSession) {
  QSignalSpy lost(signalling.get(), &JanusSignalling::lost);
  janus.setAnswerKeepAlives(false);
  advance(JanusSignalling::kKeepAliveMs);
  advance(JanusSignalling::kKeepAliveAnswerMs - 1000);
  // The answer comes just before the limit.
  const QJsonObject keepAlive = janus.received().back();
  ASSERT_EQ(keepAlive.value("janus").toString(), QStringLiteral("keepalive"));
  janus.send(QJsonObject{{"janus", "ack"}, {"session_id", FakeJanus::kSessionId}, {"transaction", keepAlive.value("transaction")}});
  spinUntil([] { return false; }, 50);
  // Has to come before the second keep-alive, which would otherwise go unanswered and end the
  // session.
  janus.setAnswerKeepAlives(true);
  // Past the first answer's limit, then the next keep-alive and its limit.
  advance(2000);
  EXPECT_EQ(lost.count(), 0);
  // With K for the interval and A for the answer limit, the clock stood at K + A - 1000 when the
  // answer was sent and at K + A + 1000 after the 2000 above. This step brings it to exactly 2K,
  // when the second keep-alive is due.
  advance(JanusSignalling::kKeepAliveMs - JanusSignalling::kKeepAliveAnswerMs - 1000);
  EXPECT_EQ(janus.count("keepalive"), 2);
  advance(JanusSignalling::kKeepAliveAnswerMs);
  EXPECT_EQ(lost.count(), 0);
  EXPECT_TRUE(signalling->isOpen());
}

TEST_F(JanusSignallingTest, ARequestWaitingWhenTheSocketClosesFailsAtOnce) {
  janus.setSilent(true);
  std::exception_ptr failure;
  bool done = false;
  // The state is passed as parameters, not captured: captures live in the lambda object, which is
  // gone after this statement, while parameters are kept in the coroutine's frame.
  auto waiting = [](JanusSignalling* s, std::exception_ptr& e, bool& d) -> QCoro::Task<> {
    try {
      co_await s->attach();
    } catch (...) {
      e = std::current_exception();
    }
    d = true;
  }(signalling.get(), failure, done);
  // The close must hit a request that is already waiting, so the test first sees it arrive at the
  // silent server.
  ASSERT_TRUE(spinUntil([&] { return janus.count("attach") == 1; }, 10'000));
  janus.closeSockets();
  // However long a busy machine takes, the request ends by the close: with
  // the close's reason, not by running into its limit.
  ASSERT_TRUE(spinUntil([&] { return done; }, 3 * JanusSignalling::kRequestLimitMs));
  ASSERT_TRUE(failure);
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "the media server closed the connection");
  }
}

TEST_F(JanusSignallingTest, ClosingOnPurposeIsNoLoss) {
  QSignalSpy lost(signalling.get(), &JanusSignalling::lost);
  signalling->close();
  EXPECT_TRUE(spinUntil([&] { return janus.count("destroy") == 1; }, 2000));
  spinUntil([] { return false; }, 100);
  // Two whole intervals pass without a keep-alive, so closing has stopped the timer as well.
  advance(JanusSignalling::kKeepAliveMs * 2);
  EXPECT_EQ(lost.count(), 0);
  EXPECT_EQ(janus.count("keepalive"), 0);
}

TEST_F(JanusSignallingTest, AHangupNamesItsHandleAndReason) {
  QSignalSpy hangups(signalling.get(), &JanusSignalling::hangup);
  QSignalSpy lost(signalling.get(), &JanusSignalling::lost);
  // No handle was attached in this test; the signal passes on the number and reason as the server
  // sent them.
  janus.hangUp(2042, QStringLiteral("DTLS alert"));
  ASSERT_TRUE(spinUntil([&] { return hangups.count() == 1; }, 2000));
  EXPECT_EQ(hangups.front().at(0).toLongLong(), 2042);
  EXPECT_EQ(hangups.front().at(1).toString(), QStringLiteral("DTLS alert"));
  // A hung-up handle is the room's business; the session itself holds.
  EXPECT_EQ(lost.count(), 0);
  EXPECT_TRUE(signalling->isOpen());
}

// Numbers the server puts where an id belongs that are no id: each would be
// undefined as a cast to a 64-bit integer.
struct UnusableId {
  const char* name;
  QJsonValue value;
};

// The first two lie far outside the 64-bit range of about 9.22e18 either way, and two to the 63 is
// just one above its largest value. NaN comes as text because JSON has no such number. The last
// two would convert, 7.5 to 7, but an id is neither negative nor fractional.
const UnusableId kUnusableIds[] = {
    {"far_above", QJsonValue(1e20)},
    {"far_below", QJsonValue(-1e20)},
    {"two_to_the_63", QJsonValue(9223372036854775808.0)},
    {"not_a_number_text", QJsonValue(QStringLiteral("NaN"))},
    {"negative", QJsonValue(-5)},
    {"fraction", QJsonValue(7.5)},
};

class JanusUnusableSessionId : public ::testing::TestWithParam<UnusableId> {};

TEST_P(JanusUnusableSessionId, RefusesTheSession) {
  FakeService service;
  FakeJanus janus{service};
  // Set before opening, since the id arrives in the answer that creates the session.
  janus.setCreatedSessionId(GetParam().value);
  VirtualClock clock;
  JanusSignalling signalling(nullptr, &clock);
  EXPECT_THROW(tavrune::testing::await(signalling.open(QUrl(janus.roomUrl()).adjusted(QUrl::RemoveQuery))),
               std::runtime_error);
  EXPECT_FALSE(signalling.isOpen());
  // Moves to when a first keep-alive would be due; none may go out after the refused open.
  clock.advance(JanusSignalling::kKeepAliveMs);
  spinUntil([] { return false; }, 50);
  EXPECT_EQ(janus.count("keepalive"), 0) << "a session under a made-up id was kept alive";
}

// Zero stands for "no id", so callers need to test for just one value.
TEST_P(JanusUnusableSessionId, ReadsAsNoId) { EXPECT_EQ(janusIdOf(GetParam().value), 0); }

INSTANTIATE_TEST_SUITE_P(ServerNumbers, JanusUnusableSessionId, ::testing::ValuesIn(kUnusableIds),
                         [](const ::testing::TestParamInfo<UnusableId>& info) { return std::string(info.param.name); });

// A double holds whole numbers exactly up to 9007199254740992; above that, neighbouring ids could
// fall together. The refused value is two higher, one that a double can still hold, so it is
// turned down for its size and not for rounding. Zero and null read as no id too.
TEST(JanusIds, WholeNumbersUpToTwoToThe53AreKeptExactly) {
  EXPECT_EQ(janusIdOf(QJsonValue(7001)), 7001);
  EXPECT_EQ(janusIdOf(QJsonValue(qint64(1) << 53)), qint64(1) << 53);
  EXPECT_EQ(janusIdOf(QJsonValue((qint64(1) << 53) + 2)), 0);
  EXPECT_EQ(janusIdOf(QJsonValue(0)), 0);
  EXPECT_EQ(janusIdOf(QJsonValue()), 0);
}

}  // namespace
