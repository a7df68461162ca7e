#include "chat_page_test_env.h"

#include "core/app_kernel/l10n.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/gw_event.h"
#include "features/chat/messages/domain/bots/bot_modal_form.h"
#include "features/chat/messages/presentation/controllers/bot_interaction_wait.h"
#include "features/chat/messages/presentation/controllers/component_interactions.h"

#include <QPointer>
#include <QSignalSpy>

#include <limits>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

GwEvent interactionEvent(const QString& t, const QString& id, QJsonObject d = {}) {
  d.insert("interaction", id);
  return GwEvent{t, {}, QStringLiteral("c1"), d};
}

// A wait under test: its outcome once it has finished.
struct WaitProbe {
  QPointer<BotInteractionWait> wait;
  std::optional<BotInteractionOutcome> outcome;
  int deferredCalls = 0;

  WaitProbe(QString id, qint64 initialMs, bool poll) {
    wait = new BotInteractionWait(std::move(id), initialMs, poll, nullptr);
    QObject::connect(wait, &BotInteractionWait::finished, wait, [this](const BotInteractionOutcome& o) { outcome = o; });
    QObject::connect(wait, &BotInteractionWait::deferredMarked, wait, [this] { ++deferredCalls; });
    wait->start();
  }
};

class BotInteractionTest : public ChatTestEnv {
 protected:
  // Moves time one second at a time; a poll that falls due gets its answer
  // handled before time moves on.
  void advanceSeconds(WaitProbe& probe, int seconds) {
    for (int i = 0; i < seconds; ++i) {
      // Whether a timer falls due in this second is known before time moves;
      // the wait then gets as long as its reply takes, so a busy machine
      // cannot make a poll miss its second.
      const qint64 due = clock->nextDueMs();
      const bool fires = due >= 0 && due <= clock->nowMs() + 1'000;
      const int before = probe.wait ? probe.wait->polls() : 0;
      const bool hadOutcome = probe.outcome.has_value();
      clock->advance(1'000);
      if (!fires) continue;
      spinUntil([&] { return !probe.wait || probe.wait->polls() > before || (!hadOutcome && probe.outcome); }, 5000);
      QCoreApplication::processEvents();
    }
  }
};

}  // namespace

TEST_F(BotInteractionTest, GatewayEventsSettleOnlyTheirOwnInteraction) {
  struct Case {
    const char* name;
    QList<GwEvent> events;
    std::optional<BotInteractionOutcome::Kind> settled;  // none: still waiting
  };
  const QList<Case> cases = {
      {"reply for another id", {interactionEvent("INTERACTION_REPLY", "other")}, std::nullopt},
      {"own reply", {interactionEvent("INTERACTION_REPLY", "i1", {{"content", "hi"}})}, BotInteractionOutcome::Kind::Reply},
      {"own modal", {interactionEvent("INTERACTION_MODAL", "i1")}, BotInteractionOutcome::Kind::Modal},
      {"ack only", {interactionEvent("INTERACTION_ACK", "i1")}, std::nullopt},
      {"other type", {interactionEvent("MESSAGE_CREATE", "i1")}, std::nullopt},
      {"first outcome wins",
       {interactionEvent("INTERACTION_MODAL", "i1"), interactionEvent("INTERACTION_REPLY", "i1")},
       BotInteractionOutcome::Kind::Modal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaitProbe probe("i1", 30'000, false);
    for (const GwEvent& e : c.events) probe.wait->take(e);
    ASSERT_EQ(probe.outcome.has_value(), c.settled.has_value());
    if (c.settled) EXPECT_EQ(probe.outcome->kind, *c.settled);
    if (probe.wait && !probe.outcome) delete probe.wait;
  }
}

TEST_F(BotInteractionTest, ReplyCarriesThePayload) {
  WaitProbe probe("i1", 30'000, false);
  probe.wait->take(interactionEvent("INTERACTION_REPLY", "i1", {{"ephemeral", true}, {"content", "only you"}}));
  ASSERT_TRUE(probe.outcome);
  EXPECT_EQ(probe.outcome->data.value("content").toString(), "only you");
}

// The answer may come in a posted call, as a network reply does, and a loop
// may run that turn's deferred deletes before the calls it posted, as Qt's
// own waits do: the ended wait is then gone before its wake-up, and the
// caller must get the answer all the same.
TEST_F(BotInteractionTest, TheCallerGetsTheAnswerThoughTheEndedWaitIsDeletedFirst) {
  GatewayClient gateway;
  QCoro::Task<BotInteractionOutcome> waiting = BotInteractionWait::await("i1", 30'000, false, &gateway, {});
  QMetaObject::invokeMethod(
      &gateway,
      [&gateway] { emit gateway.event(interactionEvent("INTERACTION_REPLY", "i1", {{"ephemeral", true}, {"content", "hi"}})); },
      Qt::QueuedConnection);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const BotInteractionOutcome outcome = await(std::move(waiting), 3000);
  EXPECT_EQ(outcome.kind, BotInteractionOutcome::Kind::Reply);
  EXPECT_EQ(outcome.data.value("content").toString(), "hi");
}

TEST_F(BotInteractionTest, AcknowledgedInteractionWaitsThreeHundredSecondsMore) {
  WaitProbe probe("i1", 12'000, false);
  probe.wait->take(interactionEvent("INTERACTION_ACK", "i1"));
  probe.wait->take(interactionEvent("INTERACTION_ACK", "i1"));
  EXPECT_EQ(probe.deferredCalls, 1);
  clock->advance(12'000);
  EXPECT_FALSE(probe.outcome) << "the deferral extends the wait";
  clock->advance(299'000);
  EXPECT_FALSE(probe.outcome);
  clock->advance(1'000);
  ASSERT_TRUE(probe.outcome);
  EXPECT_EQ(probe.outcome->kind, BotInteractionOutcome::Kind::Timeout);
}

TEST_F(BotInteractionTest, SilenceEndsAtTheInitialWait) {
  WaitProbe probe("i1", 12'000, false);
  clock->advance(11'999);
  EXPECT_FALSE(probe.outcome);
  clock->advance(1);
  ASSERT_TRUE(probe.outcome);
  EXPECT_EQ(probe.outcome->kind, BotInteractionOutcome::Kind::Timeout);
  // A reply after the time-out is shown nowhere.
  if (probe.wait) probe.wait->take(interactionEvent("INTERACTION_REPLY", "i1"));
  EXPECT_EQ(probe.outcome->kind, BotInteractionOutcome::Kind::Timeout);
}

TEST_F(BotInteractionTest, PollerStopsAfterEightPollsUnlessDeferred) {
  service.on("GET", "/interactions/result", FakeReply::json(QJsonObject{{"responded", false}}));
  WaitProbe probe("i1", 30'000, true);
  advanceSeconds(probe, 20);
  EXPECT_EQ(service.count("GET", "/interactions/result"), 8);
  EXPECT_EQ(service.last("GET", "/interactions/result")->query.queryItemValue("id"), "i1");
  EXPECT_FALSE(probe.outcome) << "the wait goes on listening to the gateway";
  advanceSeconds(probe, 10);
  ASSERT_TRUE(probe.outcome);
  EXPECT_EQ(probe.outcome->kind, BotInteractionOutcome::Kind::Timeout);
}

TEST_F(BotInteractionTest, DeferredResultKeepsPollingEveryFiveSecondsUntilAnswered) {
  service.on("GET", "/interactions/result", FakeReply::json(QJsonObject{{"deferred", true}}));
  WaitProbe probe("i1", 30'000, true);
  advanceSeconds(probe, 8);
  EXPECT_EQ(service.count("GET", "/interactions/result"), 8);
  EXPECT_EQ(probe.deferredCalls, 1);
  advanceSeconds(probe, 10);
  EXPECT_EQ(service.count("GET", "/interactions/result"), 10);
  service.on("GET", "/interactions/result",
             FakeReply::json(QJsonObject{{"responded", true}, {"ephemeral", true}, {"content", "done"}}));
  advanceSeconds(probe, 5);
  ASSERT_TRUE(probe.outcome);
  EXPECT_EQ(probe.outcome->kind, BotInteractionOutcome::Kind::Reply);
  EXPECT_EQ(probe.outcome->data.value("content").toString(), "done");
  const int polls = service.count("GET", "/interactions/result");
  advanceSeconds(probe, 20);
  EXPECT_EQ(service.count("GET", "/interactions/result"), polls) << "a settled outcome stops the poller";
}

TEST_F(BotInteractionTest, TheWaitsEndStopsItsPoller) {
  // Deferred but never answered: the wait gives up at 12 s + 300 s, and its
  // poller, which would poll on to the 300th time, stops with it.
  service.on("GET", "/interactions/result", FakeReply::json(QJsonObject{{"deferred", true}}));
  WaitProbe probe("i1", 12'000, true);
  advanceSeconds(probe, 312);
  ASSERT_TRUE(probe.outcome);
  EXPECT_EQ(probe.outcome->kind, BotInteractionOutcome::Kind::Timeout);
  const int polls = service.count("GET", "/interactions/result");
  for (int i = 0; i < 120 && probe.wait; ++i) {
    clock->advance(5'000);
    QCoreApplication::processEvents();
  }
  spinUntil([&] { return !probe.wait; }, 5000);
  EXPECT_EQ(service.count("GET", "/interactions/result"), polls) << "no poll after the wait ended";
  EXPECT_FALSE(probe.wait) << "the ended wait is released";
}

TEST_F(BotInteractionTest, FailedPollsAreSkipped) {
  service.onSequence("GET", "/interactions/result",
                     {FakeReply::error("busy", 500),
                      FakeReply::json(QJsonObject{{"responded", true}, {"content", "late"}})});
  WaitProbe probe("i1", 30'000, true);
  advanceSeconds(probe, 1);
  EXPECT_FALSE(probe.outcome);
  advanceSeconds(probe, 1);
  ASSERT_TRUE(probe.outcome);
  EXPECT_EQ(probe.outcome->data.value("content").toString(), "late");
}

TEST_F(BotInteractionTest, ComponentPressSendsTheInteractionAndFollowsIt) {
  struct Case {
    const char* name;
    std::optional<QStringList> values;
    FakeReply reply;
    QString failure;  // "" for none
    QString followed;  // the interaction handed to the resolver
  };
  L10n::setLang("en");
  const QList<Case> cases = {
      {"button", std::nullopt, FakeReply::json(QJsonObject{{"id", "x1"}}), "", "x1"},
      {"select choice", QStringList{"red"}, FakeReply::json(QJsonObject{{"id", "x2"}}), "", "x2"},
      {"no interaction id", std::nullopt, FakeReply::json(QJsonObject{}), "", ""},
      {"refused", std::nullopt, FakeReply::error("no permission", 403), L10n::t("no_perm"), ""},
      {"unknown error", std::nullopt, FakeReply::error("bot exploded", 500), L10n::t("error_occurred"), ""},
      {"dropped", std::nullopt, FakeReply::dropped(), L10n::t("error_occurred"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.clearLog();
    service.on("POST", "/interactions/component", c.reply);
    ComponentInteractions components;
    QString followed;
    bool busyWhileFollowing = false;
    components.setResolver([&](QString id) -> QCoro::Task<> {
      followed = id;
      busyWhileFollowing = components.isBusy(77, "cid");
      co_return;
    });
    QSignalSpy failed(&components, &ComponentInteractions::failed);
    await(components.fire(77, "cid", c.values));
    const auto sent = service.last("POST", "/interactions/component");
    ASSERT_TRUE(sent);
    EXPECT_TRUE(sent->jsonObject().value("messageId").isDouble());
    EXPECT_EQ(sent->jsonObject().value("messageId").toInteger(), 77);
    EXPECT_EQ(sent->jsonObject().value("customId").toString(), "cid");
    EXPECT_EQ(sent->jsonObject().contains("values"), c.values.has_value());
    if (c.values) EXPECT_EQ(sent->jsonObject().value("values").toArray().first().toString(), c.values->first());
    EXPECT_EQ(failed.isEmpty() ? QString() : failed.first().first().toString(), c.failure);
    EXPECT_EQ(followed, c.followed);
    if (!c.followed.isEmpty()) EXPECT_TRUE(busyWhileFollowing);
    EXPECT_FALSE(components.isBusy(77, "cid")) << "usable again in every case";
  }
}

TEST_F(BotInteractionTest, BusyComponentIgnoresASecondPress) {
  service.on("POST", "/interactions/component", FakeReply::held());
  ComponentInteractions components;
  QSignalSpy busy(&components, &ComponentInteractions::busyChanged);
  auto first = components.fire(5, "go", std::nullopt);
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_TRUE(components.isBusy(5, "go"));
  EXPECT_EQ(components.busyOf(5), QSet<QString>{"go"});
  EXPECT_TRUE(components.busyOf(6).isEmpty());
  await(components.fire(5, "go", std::nullopt));
  EXPECT_EQ(service.count("POST", "/interactions/component"), 1);
  service.releaseHeld(FakeReply::json(QJsonObject{}));
  await(std::move(first));
  EXPECT_FALSE(components.isBusy(5, "go"));
  EXPECT_EQ(busy.size(), 2);
}

TEST(BotModalFormTest, FieldsAndTheirChecks) {
  L10n::setLang("en");
  const QJsonObject payload{
      {"components", QJsonArray{QJsonObject{{"custom_id", "topic"}, {"label", "Topic"}, {"required", true}, {"max", 60.9}},
                                QJsonObject{{"label", "no id"}},
                                "not a map",
                                QJsonObject{{"custom_id", "body"}, {"label", "Body"}, {"style", "paragraph"}, {"min", 5},
                                            {"value", "pre"}}}}};
  const QList<BotModalField> fields = BotModalField::fromPayload(payload);
  ASSERT_EQ(fields.size(), 2);
  EXPECT_EQ(fields[0].label, "Topic *");
  EXPECT_EQ(fields[0].maxLength, 60);
  EXPECT_TRUE(fields[1].paragraph);
  EXPECT_EQ(fields[1].value, "pre");
  struct Case {
    QStringList texts;
    QString error;
  };
  const QString required = L10n::t("required_field");
  const QList<Case> cases = {
      {{"", "long enough"}, "Topic: " + required},
      {{"   ", "long enough"}, "Topic: " + required},
      {{"hi", "four"}, "Body: " + required},  // the minimum holds for an optional field
      {{"hi", ""}, "Body: " + required},      // even when it is empty
      {{"hi", "  five "}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts.join('|').toStdString());
    EXPECT_EQ(botModalError(fields, c.texts).value_or(QString()), c.error);
  }
  EXPECT_EQ(botModalValues(fields, {" a ", "b"}), (QJsonObject{{"topic", " a "}, {"body", "b"}}));
  EXPECT_TRUE(BotModalField::fromPayload(QJsonObject{{"components", "x"}}).isEmpty());
}

TEST(BotModalFormTest, HostileLengthsAreHeldInRange) {
  struct Case {
    const char* name;
    QJsonValue max;
    QJsonValue min;
    int wantMax;
    int wantMin;
  };
  const int big = std::numeric_limits<int>::max();
  const Case cases[] = {
      {"1e20", 1e20, 1e20, big, big},
      {"-1e20", -1e20, -1e20, 0, 0},
      {"2^63", 9223372036854775808.0, 9223372036854775808.0, big, big},
      {"NaN-like text", "NaN", "Infinity", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QJsonObject payload{
        {"components", QJsonArray{QJsonObject{{"custom_id", "x"}, {"label", "X"}, {"max", c.max}, {"min", c.min}}}}};
    const QList<BotModalField> fields = BotModalField::fromPayload(payload);
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields[0].maxLength, c.wantMax);
    EXPECT_EQ(fields[0].minLength, c.wantMin);
  }
}
