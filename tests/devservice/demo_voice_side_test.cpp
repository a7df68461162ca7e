// Two demo accounts in the lounge: each joins the room under its own name,
// a video watched together follows its host, a soundboard sound reaches the
// room naming who played it, and the channel's text chat reaches both.
#include "demo_data.h"
#include "devservice/demo_client.h"
#include "support/fake_service.h"

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

using devservice_tests::DemoGatewayClient;
using devservice_tests::DemoHttp;
using testing::FakeService;

// The lounge's query serves the token, activity and message routes alike, since each takes the
// channel under the same key.
QUrlQuery loungeQuery() {
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("channel"), QStringLiteral("c-lounge"));
  return q;
}

class DemoVoiceSideTest : public ::testing::Test {
 protected:
  // Order matters here. Both gateways are ready before a token is requested, because asking for a
  // token is what joins the channel and sends the caption event. The first account asks before the
  // second, so it is already in the lounge when the second one's caption goes out.
  void SetUp() override {
    installDemoData(service, first);
    firstGateway = std::make_unique<DemoGatewayClient>(service, first.token);
    secondGateway = std::make_unique<DemoGatewayClient>(service, second.token);
    ASSERT_TRUE(firstGateway->ready() && secondGateway->ready());
    firstToken = firstHttp.get("/livekit/token", loungeQuery()).object().value("token").toString();
    secondToken = secondHttp.get("/livekit/token", loungeQuery()).object().value("token").toString();
  }
  // Builds a filter for waitFor that picks ACTIVITY events by the action in their payload. It
  // keeps the pointer and not a copy of the text, so the name has to outlive the filter; the
  // callers pass string literals.
  static std::function<bool(const QJsonObject&)> action(const char* name) {
    return [name](const QJsonObject& e) { return e.value("d").toObject().value("action").toString() == name; };
  }

  // The accounts and the service precede the HTTP clients that are built from them. The gateways
  // are pointers because they can connect only after SetUp has installed the demo data.
  const DemoAccount first;
  const DemoAccount second = secondDemoAccount(first);
  FakeService service;
  DemoHttp firstHttp{service, first.token};
  DemoHttp secondHttp{service, second.token};
  std::unique_ptr<DemoGatewayClient> firstGateway;
  std::unique_ptr<DemoGatewayClient> secondGateway;
  QString firstToken;
  QString secondToken;
};

TEST_F(DemoVoiceSideTest, EachAccountJoinsTheRoomUnderItsOwnName) {
  // The token is plain text here, the account's name and the channel joined by a colon, which
  // shows at once whose name the room would see.
  EXPECT_EQ(firstToken, first.username + ":c-lounge");
  EXPECT_EQ(secondToken, second.username + ":c-lounge");
}

TEST_F(DemoVoiceSideTest, AJoinShowsACaptionOfTheJoiningVoiceToTheChannel) {
  // Filters by speaker because the first account's own join can produce a caption too, and waitFor
  // could otherwise return that one.
  const auto bySecond = [this](const QJsonObject& e) {
    return e.value("d").toObject().value("speaker").toString() == second.username;
  };
  const auto caption = firstGateway->waitFor("VOICE_CAPTION", bySecond);
  ASSERT_TRUE(caption) << "the one already in the channel sees the newcomer's caption";
  const QJsonObject d = caption->value("d").toObject();
  EXPECT_EQ(d.value("channel").toString(), "c-lounge");
  EXPECT_FALSE(d.value("text").toString().trimmed().isEmpty());
  EXPECT_FALSE(d.value("lang").toString().isEmpty());
  EXPECT_TRUE(secondGateway->waitFor("VOICE_CAPTION", bySecond)) << "and so does the newcomer";

  // Someone in another channel sees none of the lounge's captions.
  DemoHttp(service, first.token).get("/livekit/token", QUrlQuery{{"channel", "c-jtc"}});
  // Asking for a token of c-jtc moves the first account there. Waiting for its caption matters for
  // the next check: once it has arrived, a copy wrongly sent to the second account has had its
  // chance to go out as well.
  const auto elsewhere = firstGateway->waitFor("VOICE_CAPTION", [](const QJsonObject& e) {
    return e.value("d").toObject().value("channel").toString() == "c-jtc";
  });
  ASSERT_TRUE(elsewhere);
  // The second account never left the lounge, so each caption it has received must name that
  // channel.
  for (const QJsonObject& e : secondGateway->eventsOfType("VOICE_CAPTION")) {
    EXPECT_EQ(e.value("d").toObject().value("channel").toString(), "c-lounge");
  }
}

TEST_F(DemoVoiceSideTest, AVideoWatchedTogetherFollowsItsHost) {
  // A url of nothing but spaces counts as missing.
  EXPECT_EQ(firstHttp.post("/voice/activity/start", QJsonObject{{"channel", "c-lounge"}, {"url", "  "}}).status, 400);
  ASSERT_EQ(firstHttp.post("/voice/activity/start", QJsonObject{{"channel", "c-lounge"}, {"url", "https://v.test/1"}}).status,
            200);
  const auto started = secondGateway->waitFor("ACTIVITY", action("start"));
  ASSERT_TRUE(started);
  EXPECT_EQ(started->value("d").toObject().value("url").toString(), "https://v.test/1");
  EXPECT_EQ(started->value("d").toObject().value("host").toString(), first.username);
  // A channel holds one activity at a time: while the first video runs, another start is refused
  // with 409 and does not replace it.
  EXPECT_EQ(secondHttp.post("/voice/activity/start", QJsonObject{{"channel", "c-lounge"}, {"url", "https://v.test/2"}}).status,
            409);

  // Only the host moves it; the others hear where it stands.
  EXPECT_EQ(secondHttp.post("/voice/activity/state", QJsonObject{{"channel", "c-lounge"}, {"playing", false}}).status, 403);
  // 42.5 has an exact binary form, so the position can be compared for equality after its trip
  // through JSON.
  ASSERT_EQ(firstHttp.post("/voice/activity/state",
                           QJsonObject{{"channel", "c-lounge"}, {"playing", false}, {"position", 42.5}})
                .status,
            200);
  const auto state = secondGateway->waitFor("ACTIVITY", action("state"));
  ASSERT_TRUE(state);
  EXPECT_FALSE(state->value("d").toObject().value("playing").toBool());
  EXPECT_EQ(state->value("d").toObject().value("position").toDouble(), 42.5);
  // The single event is the one from the start. The check comes after the second account has
  // received the state event, so the update had already been sent out when the first account's
  // events are counted.
  EXPECT_TRUE(firstGateway->eventsOfType("ACTIVITY").size() == 1) << "the host is not told its own state";
  // Someone who asks later gets the host's last position over HTTP, without having heard the
  // event.
  const QJsonObject shown = secondHttp.get("/voice/activity", loungeQuery()).object().value("activity").toObject();
  EXPECT_EQ(shown.value("type").toString(), "watch");
  EXPECT_EQ(shown.value("position").toDouble(), 42.5);

  // Stopping follows the same rule as moving: 403 for anyone but the host, and the activity stays
  // up until the host's own request.
  EXPECT_EQ(secondHttp.post("/voice/activity/stop", QJsonObject{{"channel", "c-lounge"}}).status, 403);
  ASSERT_EQ(firstHttp.post("/voice/activity/stop", QJsonObject{{"channel", "c-lounge"}}).status, 200);
  const auto stopped = secondGateway->waitFor("ACTIVITY", action("stop"));
  ASSERT_TRUE(stopped);
  EXPECT_EQ(stopped->value("d").toObject().value("type").toString(), "watch");
  // The key has to be present with a null value. A missing key reads as undefined, for which
  // isNull() is false, so leaving it out of the reply would fail here.
  EXPECT_TRUE(secondHttp.get("/voice/activity", loungeQuery()).object().value("activity").isNull());
}

TEST_F(DemoVoiceSideTest, ASoundboardSoundReachesTheRoomNamingWhoPlayedIt) {
  // An unknown sound is refused before the valid one is played, so the SOUNDBOARD event awaited
  // below belongs to snd-1.
  EXPECT_EQ(firstHttp.post("/voice/soundboard", QJsonObject{{"channel", "c-lounge"}, {"sound", "nope"}}).status, 404);
  ASSERT_EQ(firstHttp.post("/voice/soundboard", QJsonObject{{"channel", "c-lounge"}, {"sound", "snd-1"}}).status, 200);
  const auto played = secondGateway->waitFor("SOUNDBOARD");
  ASSERT_TRUE(played);
  const QJsonObject d = played->value("d").toObject();
  EXPECT_EQ(d.value("channel").toString(), "c-lounge");
  EXPECT_EQ(d.value("user").toString(), first.username);
  // The event carries an address for the clip, not just the sound's id, so a listener can play it
  // without looking the sound up. Fetching it shows that the address leads to something the
  // service answers.
  const QString url = d.value("url").toString();
  ASSERT_FALSE(url.isEmpty());
  EXPECT_EQ(firstHttp.get(url).status, 200) << "the clip is served";
}

TEST_F(DemoVoiceSideTest, TheLoungesTextChatReachesBoth) {
  ASSERT_EQ(secondHttp.post("/messages", QJsonObject{{"channel", "c-lounge"}, {"text", "selam ses"}}).status, 200);
  // The filter matches the text, so another message arriving on this gateway is not mistaken for
  // the one just sent.
  const auto arrived = firstGateway->waitFor("MESSAGE_CREATE", [](const QJsonObject& e) {
    return e.value("d").toObject().value("text").toString() == "selam ses";
  });
  ASSERT_TRUE(arrived);
  // A message event names its channel in the outer "c" field, whereas the voice events above carry
  // it inside "d".
  EXPECT_EQ(arrived->value("c").toString(), "c-lounge");
  const QJsonArray page = firstHttp.get("/messages", loungeQuery()).object().value("messages").toArray();
  ASSERT_FALSE(page.isEmpty());
  // The page runs from oldest to newest, so the message just posted is the last one.
  EXPECT_EQ(page.last().toObject().value("text").toString(), "selam ses");
}

}  // namespace

}  // namespace tavrune::devservice
