// The stand-in's slow bots on virtual time: one answers only through the
// result endpoint, one acknowledges and answers 40 s later, one never
// answers; and the channel assistant needs the summoner's own AI key and
// answers with its picture.
#include "demo_data.h"
#include "devservice/demo_client.h"

#include "core/time/clock.h"
#include "support/test_async.h"

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

using devservice_tests::DemoGatewayClient;
using devservice_tests::DemoHttp;
using devservice_tests::DemoReply;

class DemoInteractionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installDemoData(service, first);
    gateway = std::make_unique<DemoGatewayClient>(service, first.token);
    ASSERT_TRUE(gateway->ready());
  }

  QString invoke(const QString& command) {
    const DemoReply r = http.post("/interactions/invoke", QJsonObject{{"channelId", "c-general"}, {"command", command},
                                                                      {"options", QJsonObject{}}});
    EXPECT_EQ(r.status, 200) << command.toStdString();
    return r.object().value("id").toString();
  }
  QJsonObject result(const QString& id) { return http.get("/interactions/result", QUrlQuery{{"id", id}}).object(); }
  // Every event of type `t` the gateway has delivered for the interaction.
  int eventsFor(const QString& t, const QString& id) {
    int n = 0;
    for (const QJsonObject& e : gateway->eventsOfType(t)) n += e.value("d").toObject().value("interaction") == id ? 1 : 0;
    return n;
  }
  // Moves virtual time, then waits for a message of our own to come back on
  // the gateway: events pushed before it have arrived by then.
  void advance(qint64 ms) {
    clock->advance(ms);
    const QString marker = QStringLiteral("marker-%1").arg(++markers);
    http.post("/messages", QJsonObject{{"channel", "c-general"}, {"text", marker}, {"nonce", marker}});
    ASSERT_TRUE(gateway->waitFor("MESSAGE_CREATE", [&](const QJsonObject& e) {
      return e.value("d").toObject().value("text") == marker;
    }));
  }

  ScopedVirtualClock clock;
  const DemoAccount first;
  testing::FakeService service;
  DemoHttp http{service, first.token};
  std::unique_ptr<DemoGatewayClient> gateway;
  int markers = 0;
};

}  // namespace

TEST_F(DemoInteractionsTest, EachSlowBotAnswersItsOwnWay) {
  struct Case {
    const char* command;
    bool acknowledged;        // INTERACTION_ACK, and "deferred" in the result
    bool answeredAtOnce;      // the result endpoint has the answer right away
    bool answeredAfter40s;    // the answer comes 40 s later, on the gateway too
  };
  const QList<Case> cases = {
      {"polled", false, true, false},
      {"slow", true, false, true},
      {"silent", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    gateway->clear();
    const QString id = invoke(c.command);
    ASSERT_FALSE(id.isEmpty());
    advance(1'000);
    EXPECT_EQ(eventsFor("INTERACTION_ACK", id), c.acknowledged ? 1 : 0);
    EXPECT_EQ(result(id).value("deferred").toBool(), c.acknowledged);
    EXPECT_EQ(result(id).value("responded").toBool(), c.answeredAtOnce);
    if (c.answeredAtOnce) {
      EXPECT_TRUE(result(id).value("ephemeral").toBool());
      EXPECT_TRUE(result(id).value("content").toString().contains(first.username));
    }
    advance(38'000);
    EXPECT_EQ(result(id).value("responded").toBool(), c.answeredAtOnce) << "nothing new before 40 s";
    EXPECT_EQ(eventsFor("INTERACTION_REPLY", id), 0);
    advance(2'000);
    if (c.answeredAfter40s) {
      ASSERT_TRUE(gateway->waitFor("INTERACTION_REPLY", [&](const QJsonObject& e) {
        return e.value("d").toObject().value("interaction") == id;
      }));
    }
    EXPECT_EQ(result(id).value("responded").toBool(), c.answeredAtOnce || c.answeredAfter40s);
    advance(400'000);
    EXPECT_EQ(eventsFor("INTERACTION_REPLY", id), c.answeredAfter40s ? 1 : 0) << "the polled bot never pushes";
  }
}

TEST_F(DemoInteractionsTest, TheAssistantIsSummonedOnTheSummonersOwnKey) {
  const QJsonObject summon{{"channel", "c-general"}};
  const DemoReply refused = http.post("/ai/assistant/summon", summon);
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.object().value("error").toString(), "no_key");
  EXPECT_FALSE(http.get("/ai/assistant/status", QUrlQuery{{"channel", "c-general"}}).object().value("active").toBool());

  ASSERT_EQ(http.post("/ai/key", QJsonObject{{"key", "sk-ant-stand-in-0001"}}).status, 200);
  const DemoReply spoken = http.post("/ai/assistant/summon", QJsonObject{{"channel", "c-general"}, {"scope", "me"}, {"speech", true}});
  EXPECT_EQ(spoken.object().value("error").toString(), "voice_needs_openai") << "speech needs an OpenAI key";
  EXPECT_EQ(http.post("/ai/assistant/summon", summon).status, 200);
  EXPECT_TRUE(http.get("/ai/assistant/status", QUrlQuery{{"channel", "c-general"}}).object().value("active").toBool());
  // Its answers in the channel carry its picture, which the file host serves.
  ASSERT_EQ(http.post("/ai/assistant/ask", QJsonObject{{"channel", "c-general"}, {"text", "merhaba"}}).status, 200);
  const auto answer = gateway->waitFor("MESSAGE_CREATE", [](const QJsonObject& e) {
    return e.value("d").toObject().value("username") == "assistant";
  });
  ASSERT_TRUE(answer);
  const QString picture = answer->value("d").toObject().value("avatar").toString();
  ASSERT_FALSE(picture.isEmpty());
  EXPECT_EQ(http.get(picture).status, 200);
  EXPECT_EQ(http.post("/ai/assistant/dismiss", summon).status, 200);

  ASSERT_EQ(http.del("/ai/key").status, 200);
  EXPECT_EQ(http.post("/ai/assistant/summon", summon).object().value("error").toString(), "no_key");
}

// Only the one who summoned the assistant, or one who manages the guild,
// sends it away; any other member is refused with the service's words.
TEST_F(DemoInteractionsTest, OnlyTheSummonerOrAManagerDismissesTheAssistant) {
  const DemoAccount second = secondDemoAccount(first);
  DemoHttp other(service, second.token);
  const QJsonObject here{{"channel", "c-general"}};
  ASSERT_EQ(http.post("/ai/key", QJsonObject{{"key", "sk-ant-stand-in-0001"}}).status, 200);
  ASSERT_EQ(other.post("/ai/key", QJsonObject{{"key", "sk-ant-stand-in-0002"}}).status, 200);

  ASSERT_EQ(http.post("/ai/assistant/summon", here).status, 200);
  const DemoReply refused = other.post("/ai/assistant/dismiss", here);
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.object().value("error").toString(), "only the summoner or the server owner can dismiss");
  EXPECT_TRUE(http.get("/ai/assistant/status", QUrlQuery{{"channel", "c-general"}}).object().value("active").toBool())
      << "a refused dismissal leaves the assistant";
  EXPECT_EQ(http.post("/ai/assistant/dismiss", here).status, 200) << "its summoner";

  // Summoned by a plain member, the guild's owner may still send it away.
  ASSERT_EQ(other.post("/ai/assistant/summon", here).status, 200);
  EXPECT_EQ(http.post("/ai/assistant/dismiss", here).status, 200) << "the owner";
  EXPECT_FALSE(http.get("/ai/assistant/status", QUrlQuery{{"channel", "c-general"}}).object().value("active").toBool());
}

// The demo guild's members come in one page, as the service's page holds
// far more than a guild of this size.
TEST_F(DemoInteractionsTest, TheDemoGuildsMembersComeInOnePage) {
  const QJsonObject page = http.get("/guilds/members", QUrlQuery{{"guildId", "g-demo"}}).object();
  EXPECT_EQ(page.value("members").toArray().size(), 5);
  EXPECT_TRUE(page.value("nextCursor").isNull());
}

}  // namespace tavrune::devservice
