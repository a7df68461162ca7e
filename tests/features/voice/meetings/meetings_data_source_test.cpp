#include "core/error/exceptions.h"
#include "features/voice/meetings/data/datasources/meetings_remote_data_source.h"
#include "features/voice/meetings/domain/meeting_code.h"
#include "features/voice/meetings/meetings_providers.h"

#include "features/voice/meetings/meetings_test_env.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// The data source over the app's shared client, against the loopback
// stand-in: scripted replies, or the stand-in's own meetings.
class MeetingsDataSourceTest : public MeetingsEnv {
 protected:
  template <typename T>
  ServerException serverFailure(QCoro::Task<T>&& task) {
    try {
      await(std::move(task));
    } catch (const ServerException& e) {
      return e;
    }
    ADD_FAILURE() << "no ServerException";
    return ServerException({}, -1);
  }
};

struct Wire {
  const char* name;
  std::function<QCoro::Task<>(MeetingsRemoteDataSource&)> call;
  QString method;
  QString path;
  QJsonValue body;
};

template <typename T>
QCoro::Task<> drop(QCoro::Task<T> task) {
  co_await std::move(task);
}

}  // namespace

TEST_F(MeetingsDataSourceTest, EachOperationAsksItsPathWithItsBody) {
  const QList<Wire> cases = {
      {"instant", [](auto& s) { return drop(s.create()); }, "POST", "/meetings", QJsonObject{{"lobby", true}}},
      {"scheduled", [](auto& s) { return drop(s.create(1'800'000'123)); }, "POST", "/meetings",
       QJsonObject{{"lobby", true}, {"startsAt", 1800000123}}},
      {"mine", [](auto& s) { return drop(s.mine()); }, "GET", "/meetings/mine", QJsonValue::Undefined},
      {"join", [](auto& s) { return drop(s.join("abc-defg-hij")); }, "POST", "/meetings/abc-defg-hij/join",
       QJsonValue::Undefined},
      {"lobby", [](auto& s) { return drop(s.lobby("m1")); }, "GET", "/meetings/m1/lobby", QJsonValue::Undefined},
      {"admit", [](auto& s) { return s.admit("m1", "g7"); }, "POST", "/meetings/m1/admit",
       QJsonObject{{"guestId", "g7"}}},
      {"deny", [](auto& s) { return s.deny("m1", "g7"); }, "POST", "/meetings/m1/deny", QJsonObject{{"guestId", "g7"}}},
      {"kick", [](auto& s) { return s.kick("m1", "guest-g7"); }, "POST", "/meetings/m1/kick",
       QJsonObject{{"identity", "guest-g7"}}},
      {"lock", [](auto& s) { return s.lock("m1", true); }, "POST", "/meetings/m1/lock", QJsonObject{{"locked", true}}},
      {"unlock", [](auto& s) { return s.lock("m1", false); }, "POST", "/meetings/m1/lock",
       QJsonObject{{"locked", false}}},
      {"end", [](auto& s) { return s.end("m1"); }, "POST", "/meetings/m1/end", QJsonObject{}},
      {"chair", [](auto& s) { return s.handOverChair("m1", "g7"); }, "POST", "/meetings/m1/chair",
       QJsonObject{{"guestId", "g7"}}},
  };
  for (const Wire& c : cases) {
    SCOPED_TRACE(c.name);
    service.on(c.method, c.path, FakeReply::json(QJsonObject{}));
    service.clearLog();
    await(c.call(*source()));
    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest& r = service.requests().first();
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.path, c.path);
    EXPECT_TRUE(r.query.isEmpty());
    EXPECT_EQ(r.header("authorization"), "Bearer tok-ada");
    if (!c.body.isUndefined()) EXPECT_EQ(r.json, c.body) << r.body.toStdString();
  }
}

TEST_F(MeetingsDataSourceTest, ACodeFromOutsideStaysOneSegmentOfItsOwnPath) {
  // Each would name another path (or move a tail into the query) if it went
  // into the path as it stands.
  const QStringList hostile = {"x/../../users/me", "..", ".", "a?admin=1", "a#frag", "a/b", "%2e%2e"};
  service.on("POST", "/meetings", FakeReply::json(QJsonObject{}));
  for (const QString& code : hostile) {
    SCOPED_TRACE(code.toStdString());
    EXPECT_FALSE(isMeetingCode(code));
    service.clearLog();
    serverFailure(source()->join(code));  // no such route: 404
    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest& r = service.requests().first();
    EXPECT_TRUE(r.query.isEmpty()) << r.query.toString().toStdString();
    const QStringList parts = r.path.split('/');
    ASSERT_EQ(parts.size(), 4) << r.path.toStdString();
    EXPECT_EQ(parts[1], "meetings");
    EXPECT_EQ(parts[3], "join");
    EXPECT_NE(parts[2], "..");
    EXPECT_NE(parts[2], ".");
  }
  EXPECT_TRUE(isMeetingCode("abc-defg-hij"));
  EXPECT_TRUE(isMeetingCode("A9"));
  EXPECT_FALSE(isMeetingCode(""));
  EXPECT_FALSE(isMeetingCode("abc\n"));
  EXPECT_FALSE(isMeetingCode(QStringLiteral("abç")));
}

TEST_F(MeetingsDataSourceTest, RepliesOutsideTwoHundredsThrowTheTextOrTheFallback) {
  struct Case {
    const char* name;
    QString method;
    QString path;
    FakeReply reply;
    std::function<QCoro::Task<>(MeetingsRemoteDataSource&)> call;
    QString text;
    int status;
  };
  const QList<Case> cases = {
      {"create 503", "POST", "/meetings", FakeReply::error("busy", 503), [](auto& s) { return drop(s.create()); },
       "busy", 503},
      {"create html", "POST", "/meetings", FakeReply::raw("<b>", 500), [](auto& s) { return drop(s.create()); },
       QStringLiteral("Görüşme oluşturulamadı"), 500},
      {"join no text", "POST", "/meetings/m1/join", FakeReply::json(QJsonObject{{"error", 3}}, 403),
       [](auto& s) { return drop(s.join("m1")); }, QStringLiteral("Katılınamadı"), 403},
      {"lobby expired", "GET", "/meetings/m1/lobby", FakeReply::json(QJsonObject{}, 410),
       [](auto& s) { return drop(s.lobby("m1")); }, QStringLiteral("Lobi alınamadı"), 410},
      {"lobby expired with text", "GET", "/meetings/m1/lobby", FakeReply::error("gone", 410),
       [](auto& s) { return drop(s.lobby("m1")); }, "gone", 410},
      {"admit refused", "POST", "/meetings/m1/admit", FakeReply::json(QJsonArray{}, 403),
       [](auto& s) { return s.admit("m1", "g"); }, QStringLiteral("İşlem başarısız"), 403},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on(c.method, c.path, c.reply);
    const ServerException e = serverFailure(c.call(*source()));
    EXPECT_EQ(e.message(), c.text);
    EXPECT_EQ(e.statusCode(), c.status);
  }
}

TEST_F(MeetingsDataSourceTest, OddRepliesAndTransportFailures) {
  service.on("POST", "/meetings", FakeReply::json(QJsonArray{1}));
  EXPECT_EQ(await(source()->create()), QJsonObject());
  service.on("GET", "/meetings/mine", FakeReply::error("unauthorized", 401));
  EXPECT_TRUE(await(source()->mine()).isEmpty());
  service.on("GET", "/meetings/mine",
             FakeReply::json(QJsonObject{{"meetings", QJsonArray{7, QJsonObject{{"code", "a"}}, "x"}}}));
  EXPECT_EQ(await(source()->mine()), (QList<QJsonObject>{QJsonObject{{"code", "a"}}}));
  service.on("GET", "/meetings/m1/lobby", FakeReply::json(QJsonObject{{"guests", "none"}}));
  EXPECT_TRUE(await(source()->lobby("m1")).isEmpty());

  useBaseUrl(refusedUrl());
  // Never taken for the 503 of a full service.
  EXPECT_EQ(serverFailure(source()->create()).statusCode(), 0);
  EXPECT_EQ(serverFailure(source()->join("m1")).statusCode(), 0);
  EXPECT_TRUE(await(source()->mine()).isEmpty());
  EXPECT_TRUE(await(source()->lobby("m1")).isEmpty());
  EXPECT_THROW(await(source()->end("m1")), NetworkException);
}

TEST_F(MeetingsDataSourceTest, TheStandInRunsAMeetingFromStartToEnd) {
  rooms().setUnavailable(true);
  EXPECT_EQ(serverFailure(source()->create()).statusCode(), 503);
  rooms().setUnavailable(false);

  const QJsonObject made = await(source()->create());
  const QString code = made.value("code").toString();
  ASSERT_TRUE(isMeetingCode(code)) << code.toStdString();
  EXPECT_EQ(made.value("room").toString(), "meeting:" + code);
  EXPECT_EQ(made.value("token").toString(), "ada:meeting:" + code);
  EXPECT_FALSE(made.value("url").toString().isEmpty());
  EXPECT_EQ(await(source()->mine()).size(), 1);

  // Bob joins by the code; a stranger's code finds nothing.
  token = QStringLiteral("tok-bob");
  EXPECT_EQ(await(source()->join(code)).value("token").toString(), "bob:meeting:" + code);
  EXPECT_EQ(serverFailure(source()->join("zzz-zzzz-zzz")).statusCode(), 404);
  EXPECT_TRUE(await(source()->mine()).isEmpty()) << "bob made none";

  // A guest asks in without a session: both members hear of it.
  std::unique_ptr<HttpClient> guestClient = buildSessionlessClient(HttpClientOptions{QUrl(service.baseUrl())});
  const HttpResponse asked = await(guestClient->postJson(
      "/meetings/" + code + "/guest", QJsonObject{{"name", "Cem"}, {"consent", true}}));
  ASSERT_EQ(asked.status, 200);
  const QString guestId = QJsonDocument::fromJson(asked.body).object().value("guestId").toString();
  EXPECT_EQ(pushed, (QStringList{"ada MEETING_LOBBY " + code, "bob MEETING_LOBBY " + code}));
  EXPECT_FALSE(service.last("POST", "/meetings/" + code + "/guest")->hasHeader("authorization"));

  const QList<QJsonObject> waiting = await(source()->lobby(code));
  ASSERT_EQ(waiting.size(), 1);
  EXPECT_EQ(waiting.first().value("name"), "Cem");
  EXPECT_EQ(waiting.first().value("admitted"), false);
  await(source()->admit(code, guestId));
  EXPECT_EQ(await(source()->lobby(code)).first().value("admitted"), true);
  const HttpResponse polled = await(guestClient->get("/meetings/" + code + "/guest/" + guestId + "/poll"));
  const QJsonObject poll = QJsonDocument::fromJson(polled.body).object();
  EXPECT_EQ(poll.value("status"), "admitted");
  EXPECT_EQ(poll.value("token").toString(), "guest-" + guestId + ":meeting:" + code);

  // The chair goes to the guest; the guest's door works, a made-up chair's
  // does not, nor the guest id under another meeting's code.
  await(source()->handOverChair(code, guestId));
  EXPECT_EQ(await(guestClient->get("/meetings/" + code + "/lobby", {}, {{{"X-Meeting-Chair", guestId.toUtf8()}}}))
                .status,
            200);
  EXPECT_EQ(await(guestClient->get("/meetings/" + code + "/lobby", {}, {{{"X-Meeting-Chair", "nobody"}}})).status,
            403);
  token = QStringLiteral("tok-ada");
  const QString other = await(source()->create()).value("code").toString();
  EXPECT_EQ(await(guestClient->get("/meetings/" + other + "/guest/" + guestId + "/poll")).status, 404);

  // Kicked out of the media room; then the meeting ends for everyone.
  await(source()->kick(code, "guest-" + guestId));
  EXPECT_EQ(dropped, QStringList{"guest-" + guestId});
  pushed.clear();
  await(source()->end(code));
  EXPECT_TRUE(pushed.contains("bob MEETING_ENDED " + code));
  EXPECT_EQ(serverFailure(source()->lobby(code)).statusCode(), 410);
  const HttpResponse late = await(guestClient->get("/meetings/" + code + "/guest/" + guestId + "/poll"));
  EXPECT_EQ(QJsonDocument::fromJson(late.body).object().value("status"), "ended");
}
