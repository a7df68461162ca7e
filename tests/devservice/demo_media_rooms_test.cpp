// Each voice channel and each call has a media room of its own: two clients
// in one channel meet there, two in different channels do not, on the
// in-process rooms and on a media server, where the stand-in creates each
// room once through the server's admin interface (and drops a call's room
// when the call ends).
#include "demo_data.h"
#include "demo_world.h"
#include "devservice/demo_client.h"

#include "core/json/json_read.h"
#include "core/media_webrtc/media_identity.h"
#include "core/voice_session/loopback_media_room.h"
#include "support/test_async.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace tavrune::devservice {

namespace {

using devservice_tests::DemoHttp;
using devservice_tests::DemoReply;
using tavrune::testing::FakeService;

QUrlQuery channelQuery(const QString& channel) {
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("channel"), channel);
  return q;
}

// A media server's admin interface on a thread of its own (the stand-in
// waits for its answer on the test's thread): it takes every token, creates
// every room unless told to refuse, and keeps the rooms it was asked for.
class ThreadedJanusAdmin {
 public:
  ThreadedJanusAdmin() {
    std::promise<quint16> port;
    std::future<quint16> listening = port.get_future();
    thread_ = std::thread([this, &port] { run(port); });
    port_ = listening.get();
  }
  ~ThreadedJanusAdmin() {
    stop_ = true;
    thread_.join();
  }
  QString url() const { return QStringLiteral("http://127.0.0.1:%1/admin").arg(port_); }
  QList<qint64> createdRooms() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return created_;
  }
  QList<qint64> destroyedRooms() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return destroyed_;
  }
  void refuseRooms() { refuse_ = true; }

 private:
  void run(std::promise<quint16>& port) {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    port.set_value(server.serverPort());
    while (!stop_) {
      if (!server.waitForNewConnection(20)) continue;
      std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
      QByteArray request;
      while (!request.contains("\r\n\r\n") || request.size() < bodyEnd(request)) {
        if (!socket->waitForReadyRead(2000)) break;
        request += socket->readAll();
      }
      const QJsonObject body = QJsonDocument::fromJson(request.mid(request.indexOf("\r\n\r\n") + 4)).object();
      QJsonObject answer{{"janus", "success"}};
      if (body.value("janus").toString() == "message_plugin") {
        const QJsonObject request = body.value("request").toObject();
        const qint64 room = request.value("room").toInteger();
        if (request.value("request").toString() == "destroy") {
          std::lock_guard<std::mutex> lock(mutex_);
          destroyed_.append(room);
          answer.insert("response", QJsonObject{{"videoroom", "destroyed"}, {"room", room}});
        } else if (refuse_) {
          answer = QJsonObject{{"janus", "error"}, {"error", QJsonObject{{"code", 403}}}};
        } else {
          std::lock_guard<std::mutex> lock(mutex_);
          created_.append(room);
          answer.insert("response", QJsonObject{{"videoroom", "created"}, {"room", room}});
        }
      }
      const QByteArray json = QJsonDocument(answer).toJson(QJsonDocument::Compact);
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                    QByteArray::number(json.size()) + "\r\n\r\n" + json);
      socket->waitForBytesWritten(2000);
      socket->disconnectFromHost();
    }
  }
  static qsizetype bodyEnd(const QByteArray& request) {
    const qsizetype head = request.indexOf("\r\n\r\n");
    const qsizetype at = request.toLower().indexOf("content-length:");
    if (head < 0 || at < 0) return head + 4;
    return head + 4 + request.mid(at + 15, request.indexOf('\r', at) - at - 15).trimmed().toLongLong();
  }

  std::thread thread_;
  quint16 port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> refuse_{false};
  mutable std::mutex mutex_;
  QList<qint64> created_;
  QList<qint64> destroyed_;
};

// The stand-in reads where the media goes as it starts.
void installWithMediaServer(FakeService& service, const DemoAccount& account, const QString& adminUrl) {
  qputenv("TAVRUNE_JANUS_URL", "ws://media.test:8188");
  qputenv("TAVRUNE_JANUS_ROOM", "500");
  qputenv("TAVRUNE_JANUS_ADMIN_URL", adminUrl.toUtf8());
  installDemoData(service, account);
  qunsetenv("TAVRUNE_JANUS_URL");
  qunsetenv("TAVRUNE_JANUS_ROOM");
  qunsetenv("TAVRUNE_JANUS_ADMIN_URL");
}

QString roomOf(const DemoReply& reply) { return QUrlQuery(QUrl(reply.object().value("url").toString())).queryItemValue("room"); }

QStringList othersIn(const LoopbackMediaRoom& room) {
  QStringList names;
  for (const ParticipantInfo& p : room.remoteParticipants()) names.append(p.identity);
  names.sort();
  return names;
}

TEST(DemoMediaRooms, InProcessTwoClientsMeetInTheirChannelAndNotInAnother) {
  const DemoAccount first;
  const DemoAccount second = secondDemoAccount(first);
  FakeService service;
  installDemoData(service, first);
  DemoHttp firstHttp{service, first.token};
  DemoHttp secondHttp{service, second.token};
  const QJsonObject a = firstHttp.get("/livekit/token", channelQuery("c-lounge")).object();
  const QJsonObject b = secondHttp.get("/livekit/token", channelQuery("c-lounge")).object();
  const QJsonObject c = secondHttp.get("/livekit/token", channelQuery("c-open-voice")).object();
  LoopbackMediaRoom roomA;
  LoopbackMediaRoom roomB;
  LoopbackMediaRoom roomC;
  tavrune::testing::await(roomA.connectTo(a.value("url").toString(), a.value("token").toString()));
  tavrune::testing::await(roomB.connectTo(b.value("url").toString(), b.value("token").toString()));
  tavrune::testing::await(roomC.connectTo(c.value("url").toString(), c.value("token").toString()));
  EXPECT_TRUE(othersIn(roomA).contains(second.username));
  EXPECT_TRUE(othersIn(roomB).contains(first.username));
  EXPECT_FALSE(othersIn(roomC).contains(first.username)) << "another channel's client met the lounge";
}

TEST(DemoMediaRooms, OnAMediaServerEachChannelAndCallGetsARoomCreatedOnce) {
  ThreadedJanusAdmin admin;
  const DemoAccount first;
  const DemoAccount second = secondDemoAccount(first);
  FakeService service;
  installWithMediaServer(service, first, admin.url());
  DemoHttp firstHttp{service, first.token};
  DemoHttp secondHttp{service, second.token};

  const DemoReply loungeA = firstHttp.get("/livekit/token", channelQuery("c-lounge"));
  const DemoReply loungeB = secondHttp.get("/livekit/token", channelQuery("c-lounge"));
  const DemoReply other = secondHttp.get("/livekit/token", channelQuery("c-jtc"));
  const DemoReply call = firstHttp.post("/dm/call/start", QJsonObject{{"peer", second.username}});
  const QString callId = call.object().value("call").toObject().value("id").toString();
  const DemoReply answered = secondHttp.post("/dm/call/accept", QJsonObject{{"id", callId}});
  for (const DemoReply* r : {&loungeA, &loungeB, &other, &call, &answered}) {
    ASSERT_EQ(r->status, 200);
    EXPECT_TRUE(r->object().value("url").toString().startsWith("ws://media.test:8188/?room="));
  }
  EXPECT_EQ(roomOf(loungeA), roomOf(loungeB)) << "one channel, one room";
  EXPECT_EQ(roomOf(call), roomOf(answered)) << "one call, one room";
  const QStringList rooms{roomOf(loungeA), roomOf(other), roomOf(call)};
  EXPECT_EQ(QSet<QString>(rooms.begin(), rooms.end()).size(), 3) << rooms.join(' ').toStdString();
  EXPECT_FALSE(rooms.contains("500")) << "the server's configured room is left to itself";
  // A second join of the channel finds its room there already.
  EXPECT_EQ(roomOf(firstHttp.get("/livekit/token", channelQuery("c-lounge"))), roomOf(loungeA));
  const QList<qint64> created = admin.createdRooms();
  ASSERT_EQ(created.size(), 3) << "each room is made once";
  for (const QString& room : rooms) EXPECT_TRUE(created.contains(room.toLongLong())) << room.toStdString();

  // A call's room goes with the call; the channels' rooms stay.
  EXPECT_TRUE(admin.destroyedRooms().isEmpty());
  ASSERT_EQ(secondHttp.post("/dm/call/end", QJsonObject{{"id", callId}}).status, 200);
  EXPECT_EQ(admin.destroyedRooms(), QList<qint64>{roomOf(call).toLongLong()});
  const DemoReply nextCall = firstHttp.post("/dm/call/start", QJsonObject{{"peer", second.username}});
  ASSERT_EQ(nextCall.status, 200);
  EXPECT_FALSE(rooms.contains(roomOf(nextCall))) << "a new call, a new room";

  // A room the server will not create lets nobody in.
  admin.refuseRooms();
  EXPECT_EQ(firstHttp.get("/livekit/token", channelQuery("c-open-voice")).status, 503);
}

// Without the admin interface nothing can make rooms: every channel shares
// the server's configured one.
TEST(DemoMediaRooms, WithoutTheAdminInterfaceEveryChannelSharesTheConfiguredRoom) {
  const DemoAccount first;
  FakeService service;
  installWithMediaServer(service, first, QString());
  DemoHttp firstHttp{service, first.token};
  EXPECT_EQ(roomOf(firstHttp.get("/livekit/token", channelQuery("c-lounge"))), "500");
  EXPECT_EQ(roomOf(firstHttp.get("/livekit/token", channelQuery("c-jtc"))), "500");
}

// The others in a room read each participant's premium and bot flags from
// the signed claim of its token: the stand-in signs them in from the account.
TEST(DemoMediaRooms, EachTokenCarriesItsAccountsPremiumAndBotFlags) {
  const DemoAccount first;
  const DemoAccount second = secondDemoAccount(first);
  FakeService service;
  installWithMediaServer(service, first, QString());
  DemoUser* premium = DemoWorld::of(service).userNamed(first.username);
  ASSERT_NE(premium, nullptr);
  premium->premium = true;
  DemoUser* bot = DemoWorld::of(service).userNamed(second.username);
  ASSERT_NE(bot, nullptr);
  bot->bot = true;
  struct Case {
    QString token;
    bool premium;
    bool bot;
  };
  for (const Case& c : {Case{first.token, true, false}, Case{second.token, false, true}}) {
    DemoHttp http{service, c.token};
    const QString token = http.get("/livekit/token", channelQuery("c-lounge")).object().value("token").toString();
    const std::optional<MediaIdentityClaim> claim = readMediaIdentityClaim(token);
    ASSERT_TRUE(claim.has_value()) << token.toStdString();
    const std::optional<QJsonObject> metadata = json::parseObject(claim->metadata.toUtf8());
    ASSERT_TRUE(metadata.has_value()) << "no metadata in the claim of " << claim->identity.toStdString();
    EXPECT_EQ(metadata->value("premium").toBool(), c.premium) << claim->identity.toStdString();
    EXPECT_EQ(metadata->value("bot").toBool(), c.bot) << claim->identity.toStdString();
    EXPECT_TRUE(metadata->value("premium").isBool() && metadata->value("bot").isBool());
  }
}

// A meeting's tokens: a member's carries the account's flags as a channel's
// does; a visitor's, who has no account, carries the typed name and no flags.
TEST(DemoMediaRooms, MeetingTokensCarryTheMembersFlagsAndTheGuestsName) {
  const DemoAccount first;
  FakeService service;
  installWithMediaServer(service, first, QString());
  DemoWorld::of(service).userNamed(first.username)->premium = true;
  DemoHttp member{service, first.token};
  DemoHttp visitor{service, QString()};
  const QJsonObject meeting = member.post("/meetings", QJsonObject{{"lobby", true}}).object();
  const QString code = meeting.value("code").toString();
  ASSERT_FALSE(code.isEmpty());
  const QJsonObject asked = visitor.post("/meetings/" + code + "/guest", QJsonObject{{"name", "Bo"}, {"consent", true}}).object();
  const QString guestId = asked.value("guestId").toString();
  ASSERT_FALSE(guestId.isEmpty());
  member.post("/meetings/" + code + "/admit", QJsonObject{{"guestId", guestId}});
  const QJsonObject admitted = visitor.get("/meetings/" + code + "/guest/" + guestId + "/poll").object();
  ASSERT_EQ(admitted.value("status").toString(), "admitted");
  struct Case {
    const char* who;
    QString token;
    QString identity;
    QJsonObject metadata;
  };
  for (const Case& c : {Case{"member", meeting.value("token").toString(), first.username,
                             QJsonObject{{"premium", true}, {"bot", false}}},
                        Case{"guest", admitted.value("token").toString(), "guest-" + guestId, QJsonObject{{"name", "Bo"}}}}) {
    const std::optional<MediaIdentityClaim> claim = readMediaIdentityClaim(c.token);
    ASSERT_TRUE(claim.has_value()) << c.who;
    EXPECT_EQ(claim->identity, c.identity) << c.who;
    EXPECT_EQ(json::parseObject(claim->metadata.toUtf8()), std::optional<QJsonObject>(c.metadata)) << c.who;
  }
}

}  // namespace

}  // namespace tavrune::devservice
