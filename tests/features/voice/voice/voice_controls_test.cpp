/*
 * These tests drive the voice controls against a scripted reply service and check three things:
 * the request each one sends, the status or failure it gives back, and whether it still finishes
 * once its caller has let go. Most go through the controller; one goes to the repository beneath
 * it, where a refusal and a transport error are still told apart. A reply has to be set with
 * `service.on` before the call that meets it. Switching to the refusing address comes last in a
 * test, since from then on no call reaches the service.
 */
#include "features/voice/voice/voice_providers.h"
#include "features/voice/voice/presentation/controllers/voice_control_controller.h"

#include "features/community/channels/guild_admin_test_env.h"

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class VoiceControlsTest : public GuildAdminEnv {
 protected:
  // Reads the provider anew on each call instead of keeping a pointer in the fixture, so no test
  // holds the controller longer than the expression that uses it. The released-controller test
  // depends on that.
  std::shared_ptr<VoiceControlController> controller() { return read(voiceControlControllerProvider); }

  // Runs `start` against a held reply and lets the client's receive time-out
  // fire on the virtual clock.
  template <typename T>
  T afterReceiveTimeout(const std::function<QCoro::Task<T>()>& start) {
    // Counted before the launch, so the wait below looks for this call's own request: with 2
    // already held it waits for 3.
    const int heldBefore = service.heldCount();
    std::optional<T> result;
    auto task = launch([&]() -> QCoro::Task<> { result = co_await start(); });
    // The clock may move only once the request has arrived. Advanced earlier, the 30 seconds could
    // pass before the time-out was running, and the call would then hang.
    EXPECT_TRUE(spinUntil([&] { return service.heldCount() == heldBefore + 1; }));
    clock->advance(30'000);
    EXPECT_TRUE(spinUntil([&] { return result.has_value(); }));
    // The client has given up, but the service still holds its reply. Releasing it keeps it out of
    // the cases that follow.
    service.releaseHeld();
    // Without a result the wait above has already failed, and the default lets the test go on: 0
    // for a status, which differs from the expected 408. For an optional failure the default is
    // empty, which reads as success, so there only the wait above reports the problem.
    return result.value_or(T{});
  }
};

// The controls without a reported outcome: done once the request is over.
QCoro::Task<bool> finished(QCoro::Task<> task) {
  // The task is taken by value, so the coroutine frame owns it while it is suspended. A reference
  // could outlive the caller's temporary.
  co_await std::move(task);
  co_return true;
}

// Stricter than `finished`: only a 200 gives true, where the other gives true for any request that
// ends without throwing.
QCoro::Task<bool> isOk(QCoro::Task<int> task) { co_return co_await std::move(task) == 200; }

}  // namespace

TEST_F(VoiceControlsTest, EveryControlSendsItsRequest) {
  auto c = [this] { return controller(); };
  // Each row holds a label, the call, the method, the path and the expected body. The controller
  // takes the action before the channel and the name, the body goes by key, and "Ann" must arrive
  // with its capital as given.
  expectWire({
      {"soundboard", [=] { return finished(c()->playSoundboard("c1", "snd-1")); }, "POST", "/voice/soundboard",
       QJsonObject{{"channel", "c1"}, {"sound", "snd-1"}}},
      {"server mute", [=] { return isOk(c()->modMember("mute", "c1", "ann")); }, "POST", "/voice/mod",
       QJsonObject{{"channel", "c1"}, {"username", "ann"}, {"action", "mute"}}},
      {"lift both", [=] { return isOk(c()->modMember("unmute", "c1", "Ann")); }, "POST", "/voice/mod",
       QJsonObject{{"channel", "c1"}, {"username", "Ann"}, {"action", "unmute"}}},
      {"promote to speaker", [=] { return finished(c()->stageAction("promote", "st1", "ann")); }, "POST",
       "/voice/stage", QJsonObject{{"channel", "st1"}, {"username", "ann"}, {"action", "promote"}}},
      {"disconnect carries no target", [=] { return isOk(c()->signal("disconnect", "c1", "ann")); }, "POST",
       "/voice/signal", QJsonObject{{"channel", "c1"}, {"username", "ann"}, {"action", "disconnect"}}},
      {"move carries its target", [=] { return isOk(c()->signal("move", "c1", "ann", QString("c2"))); }, "POST",
       "/voice/signal", QJsonObject{{"channel", "c1"}, {"username", "ann"}, {"action", "move"}, {"target", "c2"}}},
      {"an empty target is still a target", [=] { return isOk(c()->signal("move", "c1", "ann", QString(""))); },
       "POST", "/voice/signal",
       QJsonObject{{"channel", "c1"}, {"username", "ann"}, {"action", "move"}, {"target", ""}}},
      {"join sound", [=] { return finished(c()->setEntranceSound("join", "/uploads/j.mp3")); }, "POST",
       "/voice/entrance-sound", QJsonObject{{"kind", "join"}, {"url", "/uploads/j.mp3"}}},
      {"leave sound back to the default", [=] { return finished(c()->setEntranceSound("leave", "")); }, "POST",
       "/voice/entrance-sound", QJsonObject{{"kind", "leave"}, {"url", ""}}},
  });
}

TEST_F(VoiceControlsTest, ModerationAndSignalAnswerTheReplyStatus) {
  using Call = std::function<QCoro::Task<int>()>;
  // The calls are stored as functions, not tasks, because each is run many times and every run
  // needs a new task.
  const QList<QPair<QString, Call>> operations{
      {"/voice/mod", [this] { return controller()->modMember("deafen", "c1", "ann"); }},
      {"/voice/signal", [this] { return controller()->signal("move", "c1", "ann", QString("c2")); }},
  };
  // The 204 has no body and the 500 carries HTML, so the status has to come through whatever the
  // body is.
  const QList<QPair<FakeReply, int>> replies{
      {FakeReply::json(QJsonObject{{"ok", true}}), 200},
      {FakeReply::empty(204), 204},
      {FakeReply::error("no_perm", 403), 403},
      {FakeReply::error("Kanal bulunamadı", 404), 404},
      {FakeReply::raw("<html/>", 500, "text/html"), 500},
  };
  for (const auto& [path, call] : operations) {
    SCOPED_TRACE(path.toStdString());
    for (const auto& [reply, status] : replies) {
      SCOPED_TRACE(status);
      service.on("POST", path, reply);
      EXPECT_EQ(await(call()), status);
    }
    service.on("POST", path, FakeReply::held());
    // The service never sends this 408; it is how the controller reports the client's own
    // time-out, which keeps it distinct from the 0 of a lost connection.
    EXPECT_EQ(afterReceiveTimeout<int>(call), 408);
    service.on("POST", path, FakeReply::dropped());
    EXPECT_EQ(await(call()), 0) << "a connection closed without an answer has no status";
  }
  useBaseUrl(refusedUrl());
  for (const auto& [path, call] : operations) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(await(call()), 0) << "a refused connection has no status";
  }
}

TEST_F(VoiceControlsTest, TheRepositoryKeepsStatusesAsValuesAndFoldsTransportErrors) {
  auto repository = [this] { return read(voiceControlRepositoryProvider); };
  service.on("POST", "/voice/mod", FakeReply::error("no_perm", 403));
  // The repository takes channel, name, action, while the controller takes the action first. With
  // string literals in all three places a swap still compiles.
  const Result<int> forbidden = await(repository()->modMember("c1", "ann", "mute"));
  ASSERT_TRUE(forbidden.isRight()) << "a refusal is the service's answer, not a failure";
  EXPECT_EQ(forbidden.value(), 403);

  // The status-less controls take any answer as done.
  service.on("POST", "/voice/stage", FakeReply::error("no_perm", 403));
  EXPECT_TRUE(await(repository()->stageAction("st1", "ann", "demote")).isRight());
  service.on("POST", "/voice/soundboard", FakeReply::held());
  // An empty optional means success here: for the soundboard even a time-out counts as done,
  // unlike the refused connection below.
  EXPECT_TRUE(afterReceiveTimeout<std::optional<Failure>>([&] {
                return failureOf(repository()->playSoundboard("c1", "snd-1"));
              }) == std::nullopt);

  useBaseUrl(refusedUrl());
  using Failing = std::function<QCoro::Task<std::optional<Failure>>()>;
  const QList<QPair<const char*, Failing>> calls{
      {"soundboard", [&] { return failureOf(repository()->playSoundboard("c1", "snd-1")); }},
      {"mod", [&] { return failureOf(repository()->modMember("c1", "ann", "mute")); }},
      {"stage", [&] { return failureOf(repository()->stageAction("st1", "ann", "promote")); }},
      {"signal", [&] { return failureOf(repository()->signal("c1", "ann", "disconnect", std::nullopt)); }},
      {"entrance sound", [&] { return failureOf(repository()->setEntranceSound("join", "/u.mp3")); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    const std::optional<Failure> failure = await(call());
    // An assertion, since the checks below dereference the failure.
    ASSERT_TRUE(failure);
    // The data source lets the transport error through unchanged: an
    // unexpected error, so a server failure in its text form, without status.
    EXPECT_TRUE(failure->isServer());
    EXPECT_FALSE(failure->statusCode);
    EXPECT_TRUE(failure->message.startsWith("TransportError: ")) << failure->message.toStdString();
  }
}

TEST_F(VoiceControlsTest, ControlsWithoutAnOutcomeNeverThrow) {
  const QList<std::function<QCoro::Task<>()>> controls{
      [this] { return controller()->playSoundboard("c1", "snd-1"); },
      [this] { return controller()->stageAction("promote", "st1", "ann"); },
      [this] { return controller()->setEntranceSound("join", "/u.mp3"); },
  };
  for (const char* path : {"/voice/soundboard", "/voice/stage", "/voice/entrance-sound"}) {
    service.on("POST", path, FakeReply::error("no_perm", 403));
  }
  for (const auto& control : controls) EXPECT_NO_THROW(await(control()));
  // Exactly one request for each control: a 403 is not sent again.
  EXPECT_EQ(service.requests().size(), 3);

  useBaseUrl(refusedUrl());
  for (const auto& control : controls) EXPECT_NO_THROW(await(control()));
}

TEST_F(VoiceControlsTest, AReleasedControllerStillFinishesItsRequest) {
  service.on("POST", "/voice/signal", FakeReply::held());
  std::optional<int> status;
  auto task = launch([&]() -> QCoro::Task<> {
    // The task is kept in a local so that the temporary controller pointer is gone at the end of
    // this statement, before the wait begins. Awaiting the call in the same expression would keep
    // the controller alive until the reply, and the test would prove nothing.
    QCoro::Task<int> request = controller()->signal("disconnect", "c1", "ann");
    status = co_await std::move(request);
  });
  // Nothing holds the controller, its use case, repository or data source now.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  // A 403 differs from both the 200 of a success and the 0 of a lost connection, so the value
  // below can only come from this late reply.
  service.releaseHeld(FakeReply::error("no_perm", 403));
  ASSERT_TRUE(spinUntil([&] { return status.has_value(); }));
  EXPECT_EQ(*status, 403);
}
