#include "features/chat/messages/messages_providers.h"
#include "features/chat/messages/presentation/controllers/polls_controller.h"

#include "core/error/failure.h"
#include "core/network/read_list.h"

#include "support/service_client_env.h"

#include <QJsonArray>

#include <functional>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class PollsDataTest : public ServiceClientEnv {
 protected:
  std::shared_ptr<PollsController> polls() { return container->read(pollsControllerProvider); }
};

// The two writes of a poll; both hand up the reply with its status.
struct PollWrite {
  const char* name;
  const char* path;
  std::function<QCoro::Task<PostJsonResult>(PollsController&)> run;
  QJsonObject sent;
};

QList<PollWrite> pollWrites() {
  return {
      {"votePoll", "/polls/vote",
       [](PollsController& c) { return c.votePoll(123456789012345678, 9007199254740993); },
       {{"poll", QJsonValue(qint64(123456789012345678))}, {"option", QJsonValue(qint64(9007199254740993))}}},
      {"closePoll", "/polls/close", [](PollsController& c) { return c.closePoll(123456789012345678); },
       {{"poll", QJsonValue(qint64(123456789012345678))}}},
  };
}

}  // namespace

TEST_F(PollsDataTest, EveryWriteHandsUpTheReplyAndStatusOfEveryReply) {
  struct Reply {
    const char* name;
    FakeReply reply;
    int status;
  };
  const QJsonObject body{{"options", QJsonArray{}}, {"closed", true}};
  const QList<Reply> replies = {
      {"200", FakeReply::json(body), 200},
      {"201", FakeReply::json(body, 201), 201},
      {"403", FakeReply::json(QJsonObject{{"error", "nope"}}, 403), 403},
      {"500 not json", FakeReply::raw("oops", 500), 500},
  };
  for (const PollWrite& op : pollWrites()) {
    for (const Reply& r : replies) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(op.name, r.name).toStdString());
      service.on("POST", op.path, r.reply);
      const PostJsonResult got = await(op.run(*polls()));
      EXPECT_EQ(got.status, r.status);
      if (r.status < 300) EXPECT_EQ(got.json, body);
      if (r.status == 403) EXPECT_EQ(got.json.value("error"), "nope");
      if (r.status == 500) EXPECT_TRUE(got.json.isEmpty());
      const auto sent = service.last("POST", op.path);
      ASSERT_TRUE(sent);
      EXPECT_EQ(sent->jsonObject(), op.sent);
      EXPECT_EQ(sent->header("authorization"), "Bearer tok");
    }
  }
}

TEST_F(PollsDataTest, PollIdsReachTheServiceAsExactIntegers) {
  service.on("POST", "/polls/vote", FakeReply::json(QJsonObject{}));
  await(polls()->votePoll(999999999999999999, 9007199254740993));
  const QByteArray raw = service.last("POST", "/polls/vote")->body;
  EXPECT_TRUE(raw.contains("999999999999999999")) << raw.constData();
  EXPECT_TRUE(raw.contains("9007199254740993")) << raw.constData();
}

TEST_F(PollsDataTest, WritesTimingOutAnswer408) {
  for (const PollWrite& op : pollWrites()) {
    SCOPED_TRACE(op.name);
    const std::optional<PostJsonResult> got = writeTimingOut(op.path, [&] { return op.run(*polls()); });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 408);
    EXPECT_TRUE(got->json.isEmpty());
  }
}

TEST_F(PollsDataTest, WithoutAConnectionWritesAnswer0AndReadsThrowNetworkFailures) {
  container->overrideWith(dioProvider, clientFor(refusedUrl()));
  for (const PollWrite& op : pollWrites()) {
    SCOPED_TRACE(op.name);
    const PostJsonResult got = await(op.run(*polls()));
    EXPECT_EQ(got.status, 0);
    EXPECT_TRUE(got.json.isEmpty());
  }
  for (const auto& f : {readFailure(polls()->getPoll(1)), readFailure(polls()->pollVoters(1, 2))}) {
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isNetwork());
    EXPECT_FALSE(f->message.isEmpty());
  }
}

TEST_F(PollsDataTest, ReadsSendTheirQueryAndHandUpTheReply) {
  const QJsonObject poll{{"options", QJsonArray{}}, {"by", "ann"}};
  service.on("GET", "/polls/get", FakeReply::json(poll));
  EXPECT_EQ(await(polls()->getPoll(123456789012345678)), poll);
  EXPECT_EQ(service.last("GET", "/polls/get")->query.queryItemValue("poll"), "123456789012345678");
  EXPECT_FALSE(service.last("GET", "/polls/get")->query.hasQueryItem("option"));

  service.on("GET", "/polls/voters", FakeReply::json(QJsonObject{{"voters", QJsonArray{"ann", 42, true}}}));
  EXPECT_EQ(await(polls()->pollVoters(5, 9007199254740993)), (QStringList{"ann", "42", "true"}));
  const QUrlQuery q = service.last("GET", "/polls/voters")->query;
  EXPECT_EQ(q.queryItemValue("poll"), "5");
  EXPECT_EQ(q.queryItemValue("option"), "9007199254740993");
}

TEST_F(PollsDataTest, ReadsAnsweredOutside2xxThrowTheServiceError) {
  service.on("GET", "/polls/voters", FakeReply::error("gone", 404));
  auto f = readFailure(polls()->pollVoters(5, 1));
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->isServer());
  EXPECT_EQ(f->statusCode, 404);
  EXPECT_EQ(f->message, "gone");

  service.on("GET", "/polls/get", FakeReply::raw("x", 500));
  f = readFailure(polls()->getPoll(7));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->statusCode, 500);
  EXPECT_FALSE(f->message.isEmpty());  // the default text
}
