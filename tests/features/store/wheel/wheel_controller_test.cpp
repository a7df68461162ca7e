/*
 * Runs the wheel controller against a scripted service and a virtual clock, without any page. A
 * test sets the reply to GET /wheel, has the container build the controller, waits for that first
 * read, and then spins or lets time pass. Setting a reply for a route again replaces the earlier
 * one, and several tests depend on that to change the service's mind midway. Deadlines are
 * compared exactly with the virtual clock, which stands still unless a test advances it.
 */
#include "features/store/wheel/presentation/controllers/wheel_controller.h"
#include "features/store/wheel/wheel_providers.h"

#include "support/service_client_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// The second slice has no amount, so each wheel served here also covers a slice that leaves that
// field out.
QJsonArray twoSlices() {
  return QJsonArray{QJsonObject{{"id", 1}, {"label", "a"}, {"kind", "coins"}, {"amount", 10}},
                    QJsonObject{{"id", 2}, {"label", "b"}, {"kind", "nothing"}}};
}

class WheelControllerTest : public ServiceClientEnv {
 protected:
  // Starts each test with a wheel that can spin. A test that needs another answer must set it
  // before calling loaded(), because the first read happens there.
  void SetUp() override { serveWheel(true, 0); }
  void serveWheel(bool canSpin, qint64 nextInMs) {
    service.on("GET", "/wheel",
               FakeReply::json(QJsonObject{{"segments", twoSlices()}, {"canSpin", canSpin}, {"nextInMs", double(nextInMs)}}));
  }
  // Waits until loading ends, which a failure does too, so callers check hasData() or hasError()
  // themselves. Tests that loop over cases let the pointer go at the end of each round and count
  // on the next call to read the wheel afresh.
  std::shared_ptr<WheelController> loaded() {
    auto c = container->read(wheelControllerProvider);
    EXPECT_TRUE(spinUntil([&] { return !c->state().isLoading(); }));
    return c;
  }
  int reads() const { return service.count("GET", "/wheel"); }
  // Advances the clock a second at a time, as the countdown ticks, asking
  // for the wheel again each time its deadline has passed, and lets each
  // read it starts be answered before time moves on.
  void tickFor(WheelController& c, qint64 ms) {
    for (qint64 t = 0; t < ms; t += 1000) {
      clock->advance(1000);
      // Copied out before resync(), which may replace the state it came from.
      const std::optional<QDateTime> at = c.state().hasData() ? c.state().value().nextSpinAt : std::nullopt;
      // The countdown calls once per deadline.
      if (at && at->toMSecsSinceEpoch() < clock->nowMs() && at != firedFor_) {
        firedFor_ = at;
        c.resync();
      }
      EXPECT_TRUE(spinUntil([&] { return !c.reading(); }));
    }
  }
  // The last deadline acted on. It outlives a single tickFor() call, so a second call doesn't ask
  // again for a deadline the first has already handled.
  std::optional<QDateTime> firedFor_;
};

}  // namespace

TEST_F(WheelControllerTest, TheFirstReadSetsTheButtonOrTheCountdown) {
  struct Case {
    const char* name;
    QJsonObject body;
    bool canSpin;
    // No value means no countdown at all; 0 means a deadline that is already due.
    std::optional<qint64> waitMs;
  };
  // A wheel that can spin ignores the wait sent with it. Text "true" doesn't count as true, and
  // 7000.9 ms is cut to 7000.
  const QList<Case> cases = {
      {"can spin", {{"segments", twoSlices()}, {"canSpin", true}, {"nextInMs", 5000}}, true, std::nullopt},
      {"canSpin absent", {{"segments", twoSlices()}, {"nextInMs", 5000}}, false, 5000},
      {"canSpin not exactly true", {{"segments", twoSlices()}, {"canSpin", "true"}, {"nextInMs", 7000.9}}, false, 7000},
      {"no wait given", {{"segments", twoSlices()}, {"canSpin", false}}, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    service.on("GET", "/wheel", FakeReply::json(k.body));
    auto c = loaded();
    ASSERT_TRUE(c->state().hasData());
    const WheelViewState& v = c->state().value();
    EXPECT_EQ(v.segments.size(), 2);
    EXPECT_EQ(v.canSpin, k.canSpin);
    ASSERT_EQ(v.nextSpinAt.has_value(), k.waitMs.has_value());
    if (k.waitMs) EXPECT_EQ(v.nextSpinAt->toMSecsSinceEpoch(), clock->nowMs() + *k.waitMs);
  }
}

TEST_F(WheelControllerTest, AFailedOrUnreadableFirstReadIsAnErrorAndRetryLoadsAgain) {
  // The last reply arrives properly but holds text where a number belongs, so reading the slices
  // fails. It has to end in the same error state as a refused or dropped request.
  for (const FakeReply& bad : {FakeReply::error("down", 500), FakeReply::dropped(),
                               FakeReply::json(QJsonObject{{"segments", QJsonArray{QJsonObject{{"amount", "ten"}}}}})}) {
    service.on("GET", "/wheel", bad);
    auto c = loaded();
    EXPECT_TRUE(c->state().hasError());
    serveWheel(true, 0);
    // Retries on the same controller, so an error must not leave it stuck.
    await(c->reload());
    EXPECT_TRUE(c->state().hasData());
  }
}

// A service that keeps refusing without naming a wait is asked again less
// and less often, never more than once a minute in the end: before, the
// countdown at zero read the wheel every second the page was open.
TEST_F(WheelControllerTest, ARefusalWithoutAWaitBacksOffDoublingUpToAMinute) {
  serveWheel(false, 0);
  auto c = loaded();
  ASSERT_EQ(reads(), 1);
  tickFor(*c, 60'000);
  // Reads at 1, 3, 7, 15, 31 s and the first read: a second apart at first,
  // then doubling.
  EXPECT_GE(reads(), 5);
  EXPECT_LE(reads(), 7) << "asked about every second";
  const int afterAMinute = reads();
  tickFor(*c, 600'000);
  // Ten minutes at one read a minute make about ten reads.
  EXPECT_GE(reads() - afterAMinute, 8);
  EXPECT_LE(reads() - afterAMinute, 11) << "the back-off stops at a minute";

  // A real wait from the service starts over.
  serveWheel(false, 10'000);
  // The pending wait may be a full minute, so 61 seconds are needed before the new 10-second
  // answer is certain to have been read.
  tickFor(*c, 61'000);
  const int withWait = reads();
  ASSERT_TRUE(c->state().value().nextSpinAt);
  EXPECT_GT(c->state().value().nextSpinAt->toMSecsSinceEpoch(), clock->nowMs());
  serveWheel(false, 0);
  // Twelve seconds pass the 10-second deadline, and that read gets the refusal without a wait. Had
  // the one-minute wait carried over, just one read would fit into these 16 seconds; two or more
  // show a restart.
  tickFor(*c, 12'000);
  tickFor(*c, 4'000);
  EXPECT_GE(reads() - withWait, 2) << "the back-off began again from a second";
}

TEST_F(WheelControllerTest, SpinStatusesAndWhatEachChanges) {
  struct Case {
    const char* name;
    FakeReply reply;
    int status;
    bool outcome;
    // Whether the reply takes the button away; waitMs is checked just for these cases.
    bool coolsDown;
    qint64 waitMs;
  };
  // A 429 has no outcome but still starts the cool-down from its own nextInMs. The other failures
  // leave the wheel ready to spin, and a dropped connection is reported as status 0.
  const QList<Case> cases = {
      {"200", FakeReply::json(QJsonObject{{"segments", twoSlices()}, {"index", 1}, {"balance", 40}, {"nextInMs", 9000}}), 200,
       true, true, 9000},
      {"429", FakeReply::json(QJsonObject{{"error", "early"}, {"nextInMs", 4000}}, 429), 429, false, true, 4000},
      {"403", FakeReply::error("flagged", 403), 403, false, false, 0},
      {"500", FakeReply::error("x", 500), 500, false, false, 0},
      {"no reply", FakeReply::dropped(), 0, false, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    serveWheel(true, 0);
    auto c = loaded();
    service.on("POST", "/wheel/spin", k.reply);
    const WheelSpinResult r = await(c->spin());
    EXPECT_EQ(r.status, k.status);
    EXPECT_EQ(r.outcome.has_value(), k.outcome);
    // The request body is an empty object: the client sends no slice, and the result comes from
    // the reply.
    EXPECT_EQ(service.last("POST", "/wheel/spin")->jsonObject(), QJsonObject{});
    const WheelViewState& v = c->state().value();
    EXPECT_EQ(v.canSpin, !k.coolsDown);
    if (k.coolsDown) {
      ASSERT_TRUE(v.nextSpinAt);
      EXPECT_EQ(v.nextSpinAt->toMSecsSinceEpoch(), clock->nowMs() + k.waitMs);
    }
  }
  serveWheel(true, 0);
  auto c = loaded();
  // The helper expects a task that yields a PostJsonResult, so the spin's result is wrapped and
  // just its status is carried over.
  std::optional<PostJsonResult> timedOut = writeTimingOut("/wheel/spin", [&]() -> QCoro::Task<PostJsonResult> {
    QCoro::Task<WheelSpinResult> spin = c->spin();
    const WheelSpinResult r = co_await spin;
    co_return PostJsonResult{{}, r.status};
  });
  ASSERT_TRUE(timedOut);
  EXPECT_EQ(timedOut->status, 408);
  EXPECT_TRUE(c->state().value().canSpin) << "a time-out changes nothing";
}

// Before, a spin answered without slices started the cool-down and showed
// nothing: the outcome now carries the slices on screen.
TEST_F(WheelControllerTest, ASpinWithoutSlicesTakesThoseOnScreenAndAMissingBalanceStaysMissing) {
  auto c = loaded();
  // Index 7 lies outside the two slices on screen, and the reply has neither segments nor balance.
  // The outcome must still be filled in from the loaded wheel.
  service.on("POST", "/wheel/spin",
             FakeReply::json(QJsonObject{{"index", 7}, {"prize", QJsonObject{{"id", 2}, {"kind", "nothing"}}}, {"nextInMs", 1000}}));
  const WheelSpinResult r = await(c->spin());
  ASSERT_TRUE(r.outcome);
  ASSERT_EQ(r.outcome->segments.size(), 2);
  EXPECT_EQ(r.outcome->segments[0].label, "a");
  EXPECT_FALSE(r.outcome->balance.has_value()) << "no balance, not a balance of 0";
  EXPECT_EQ(c->state().value().segments, r.outcome->segments);
  EXPECT_FALSE(c->state().value().canSpin);
}
