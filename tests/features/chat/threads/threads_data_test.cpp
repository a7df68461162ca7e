#include "features/chat/threads/domain/entities/thread_summary.h"
#include "features/chat/threads/presentation/controllers/threads_controller.h"

#include "core/error/failure.h"
#include "core/network/read_list.h"

#include "threads_env.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class ThreadsDataTest : public ThreadsEnv {};

// One write of the controller, reduced to (status, reply) so every kind of
// write goes through the same table.
struct WriteOp {
  const char* name;
  const char* path;
  std::function<QCoro::Task<PostJsonResult>(ThreadsController&)> run;
  QJsonObject sent;
  bool keepsReply;  // reply-record writes hand the body up; status writes only the status
};

QCoro::Task<PostJsonResult> statusOnly(QCoro::Task<int> task) {
  const int s = co_await std::move(task);
  co_return PostJsonResult{QJsonObject{}, s};
}

QList<WriteOp> writeOps() {
  return {
      {"createThread", "/threads/create",
       [](ThreadsController& c) { return c.createThread("c1", "Hi", "first"); },
       {{"channel", "c1"}, {"title", "Hi"}, {"body", "first"}}, true},
      {"archiveThread", "/threads/archive",
       [](ThreadsController& c) { return statusOnly(c.archiveThread("t1", true)); },
       {{"thread", "t1"}, {"archived", true}}, false},
      {"sendThreadMessage", "/threads/send",
       [](ThreadsController& c) {
         return statusOnly(c.sendThreadMessage({{"thread", "t1"}, {"text", "yo"}, {"replyTo", 7}}));
       },
       {{"thread", "t1"}, {"text", "yo"}, {"replyTo", 7}}, false},
      {"createForumPost", "/forum/posts/create",
       [](ThreadsController& c) {
         return c.createForumPost({{"channel", "f1"}, {"title", "T"}, {"body", ""}, {"tags", QJsonArray{"a"}}});
       },
       {{"channel", "f1"}, {"title", "T"}, {"body", ""}, {"tags", QJsonArray{"a"}}}, true},
      {"pinPost", "/forum/posts/pin", [](ThreadsController& c) { return statusOnly(c.pinPost("p1", false)); },
       {{"thread", "p1"}, {"pinned", false}}, false},
      {"setPostTags", "/forum/posts/tags",
       [](ThreadsController& c) { return statusOnly(c.setPostTags("p1", {"b", "a"})); },
       {{"thread", "p1"}, {"tags", QJsonArray{"b", "a"}}}, false},
      {"createTag", "/channels/forum/tags/create",
       [](ThreadsController& c) { return statusOnly(c.createTag("f1", "Bug", "🐞")); },
       {{"channel", "f1"}, {"name", "Bug"}, {"emoji", "🐞"}}, false},
      {"deleteTag", "/channels/forum/tags/delete",
       [](ThreadsController& c) { return statusOnly(c.deleteTag("tg1")); }, {{"tag", "tg1"}}, false},
      {"report", "/reports",
       [](ThreadsController& c) { return statusOnly(c.report("spam", "[Thread evidence]\nx", "bob")); },
       {{"reportedUsername", "bob"}, {"category", "spam"}, {"description", "[Thread evidence]\nx"}}, false},
  };
}

}  // namespace

TEST_F(ThreadsDataTest, EveryWriteHandsUpTheStatusOfEveryReply) {
  struct Reply {
    const char* name;
    FakeReply reply;
    int status;
  };
  const QJsonObject body{{"id", "n1"}, {"ok", true}};
  const QList<Reply> replies = {
      {"200", FakeReply::json(body), 200},
      {"201", FakeReply::json(body, 201), 201},
      {"403", FakeReply::json(QJsonObject{{"error", "nope"}}, 403), 403},
      {"500 not json", FakeReply::raw("oops", 500), 500},
  };
  for (const WriteOp& op : writeOps()) {
    for (const Reply& r : replies) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(op.name, r.name).toStdString());
      service.on("POST", op.path, r.reply);
      const PostJsonResult got = await(op.run(*threads()));
      EXPECT_EQ(got.status, r.status);
      if (op.keepsReply && r.status < 300) EXPECT_EQ(got.json, body);
      if (op.keepsReply && r.status == 403) EXPECT_EQ(got.json.value("error"), "nope");
      const auto sent = service.last("POST", op.path);
      ASSERT_TRUE(sent);
      EXPECT_EQ(sent->jsonObject(), op.sent);
      EXPECT_EQ(sent->header("authorization"), "Bearer tok");
    }
  }
}

TEST_F(ThreadsDataTest, AReplyRecordOf200WithoutAnObjectIsEmpty) {
  service.on("POST", "/threads/create", FakeReply::json(QJsonArray{1, 2}));
  const PostJsonResult r = await(threads()->createThread("c1", "T", ""));
  EXPECT_EQ(r.status, 200);
  EXPECT_TRUE(r.json.isEmpty());
}

TEST_F(ThreadsDataTest, WritesTimingOutAnswer408) {
  for (const WriteOp& op : writeOps()) {
    SCOPED_TRACE(op.name);
    const std::optional<PostJsonResult> got = writeTimingOut(op.path, [&] { return op.run(*threads()); });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 408);
    EXPECT_TRUE(got->json.isEmpty());
  }
}

TEST_F(ThreadsDataTest, WritesWithoutAConnectionAnswer0AndReadsThrowNetworkFailures) {
  container->overrideWith(dioProvider, clientFor(refusedUrl()));
  for (const WriteOp& op : writeOps()) {
    SCOPED_TRACE(op.name);
    const PostJsonResult got = await(op.run(*threads()));
    EXPECT_EQ(got.status, 0);
    EXPECT_TRUE(got.json.isEmpty());
  }
  const auto f = readFailure(threads()->getThreads("c1"));
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->isNetwork());
  EXPECT_FALSE(f->message.isEmpty());
}

TEST_F(ThreadsDataTest, ThreadListReadsItemsByTheirTextAndStrictFlags) {
  service.on("GET", "/threads",
             FakeReply::json(QJsonObject{{"threads", QJsonArray{
                                              QJsonObject{{"id", 42}, {"title", "Plans"}, {"by", "ann"},
                                                          {"replies", 3.7}, {"archived", "true"}},
                                              "not an object",
                                              QJsonObject{{"id", "t2"}, {"archived", true}},
                                          }}}));
  const QList<ThreadSummary> list = await(threads()->getThreads("c 1+x"));
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0], (ThreadSummary{"42", "Plans", "ann", 3, false}));
  EXPECT_EQ(list[1], (ThreadSummary{"t2", "", "", 0, true}));
  EXPECT_EQ(service.last("GET", "/threads")->query.queryItemValue("channel", QUrl::FullyDecoded), "c 1+x");
}

TEST_F(ThreadsDataTest, ReadsSucceedOrFailByTheirReply) {
  struct Case {
    const char* name;
    FakeReply reply;
    std::optional<int> failStatus;  // none: success
    QString failMessage;
    int items = 0;
  };
  const QList<Case> cases = {
      {"no key", FakeReply::json(QJsonObject{}), std::nullopt, {}, 0},
      {"null key", FakeReply::json(QJsonObject{{"threads", QJsonValue::Null}}), std::nullopt, {}, 0},
      {"200 non-object", FakeReply::json(QJsonArray{QJsonObject{}}), std::nullopt, {}, 0},
      {"201 counts as success", FakeReply::json(QJsonObject{{"threads", QJsonArray{QJsonObject{}}}}, 201), std::nullopt, {}, 1},
      {"one", FakeReply::json(QJsonObject{{"threads", QJsonArray{QJsonObject{{"id", "a"}}}}}), std::nullopt, {}, 1},
      {"not a list", FakeReply::json(QJsonObject{{"threads", "x"}}), -1, {}, 0},
      {"replies text", FakeReply::json(QJsonObject{{"threads", QJsonArray{QJsonObject{{"replies", "3"}}}}}), -1, {}, 0},
      {"403 with error", FakeReply::error("forbidden", 403), 403, "forbidden", 0},
      {"500 without error", FakeReply::raw("x", 500), 500, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("GET", "/threads", c.reply);
    std::optional<Failure> failure;
    QList<ThreadSummary> list;
    try {
      list = await(threads()->getThreads("c1"));
    } catch (const Failure& f) {
      failure = f;
    }
    if (!c.failStatus) {
      EXPECT_FALSE(failure);
      EXPECT_EQ(list.size(), c.items);
      continue;
    }
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->isServer());
    if (*c.failStatus < 0) {
      EXPECT_FALSE(failure->statusCode);  // a shape problem carries no status
    } else {
      EXPECT_EQ(failure->statusCode, *c.failStatus);
      if (!QString(c.failMessage).isEmpty()) EXPECT_EQ(failure->message, c.failMessage);
      else EXPECT_FALSE(failure->message.isEmpty());  // the default text
    }
  }
}

TEST_F(ThreadsDataTest, OtherReadsSendTheirQueryAndReadTheirKey) {
  service.on("GET", "/threads/messages",
             FakeReply::json(QJsonObject{{"messages", QJsonArray{QJsonObject{{"id", 2}}, 5, QJsonObject{{"id", 1}}}}}));
  const QList<QJsonObject> messages = await(threads()->getThreadMessages("t/1"));
  ASSERT_EQ(messages.size(), 2);
  EXPECT_EQ(messages[0].value("id").toInteger(), 2);
  EXPECT_EQ(messages[1].value("id").toInteger(), 1);
  EXPECT_EQ(service.last("GET", "/threads/messages")->query.queryItemValue("thread", QUrl::FullyDecoded), "t/1");

  const QJsonObject posts{{"posts", QJsonArray{}}, {"tags", QJsonArray{}}};
  service.on("GET", "/forum/posts", FakeReply::json(posts));
  EXPECT_EQ(await(threads()->getForumPosts("f1", "recent", std::nullopt)), posts);
  auto q = service.last("GET", "/forum/posts")->query;
  EXPECT_EQ(q.queryItemValue("channel"), "f1");
  EXPECT_EQ(q.queryItemValue("sort"), "recent");
  EXPECT_FALSE(q.hasQueryItem("tag"));
  await(threads()->getForumPosts("f1", "new", QStringLiteral("tg1")));
  q = service.last("GET", "/forum/posts")->query;
  EXPECT_EQ(q.queryItemValue("sort"), "new");
  EXPECT_EQ(q.queryItemValue("tag"), "tg1");
}
