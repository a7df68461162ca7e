// The second demo account goes live in the demo guild: the signed-in user
// sees its tile come up in the guild's pane, watches it, chats with it,
// switches to the CDN's video once the streamer turns it on, and the
// streamer's stop ends the watch.
#include "journey_client.h"
#include "journey_fixture.h"

#include "demo_data.h"
#include "devservice/demo_client.h"
#include "features/voice/broadcasts/presentation/views/broadcast_hls_player.h"

#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace tavrune::journeys {

namespace {

using devservice_tests::DemoGatewayClient;
using devservice_tests::DemoHttp;

class BroadcastJourney : public SignedInJourney {
 protected:
  devservice::DemoAccount streamer() const { return devservice::secondDemoAccount(client.account()); }

  static bool chatShows(const QString& text) {
    auto* lines = JourneyClient::find<QListWidget>(QStringLiteral("stream_chat_lines"));
    if (!lines) return false;
    for (int i = 0; i < lines->count(); ++i) {
      // What the line shows: its sender, then its text.
      if (lines->item(i)->data(Qt::UserRole).toString().endsWith(QLatin1Char('\n') + text)) return true;
    }
    return false;
  }
};

}  // namespace

TEST_F(BroadcastJourney, ATileComesUpIsWatchedChattedWithAndEnds) {
  if (stopped()) return;
  const devservice::DemoAccount second = streamer();
  DemoHttp secondHttp(client.service(), second.token);
  DemoGatewayClient secondGateway(client.service(), second.token);
  ASSERT_TRUE(secondGateway.ready());

  JourneyClient::clickOn(QStringLiteral("rail_guild_g-demo"));
  client.settleRequests();
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("live-ayse")), nullptr) << "the demo broadcast shows no tile";
  ASSERT_EQ(secondHttp.post("/broadcast/start", QJsonObject{{"guildId", "g-demo"}, {"title", "Gece yayını"}}).status, 200);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("live-") + second.username), nullptr)
      << "the start reached no tile in the pane";
  client.shot(QStringLiteral("broadcast_live_tiles"));

  JourneyClient::clickOn(QStringLiteral("live-") + second.username);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("watch_page")), nullptr);
  ASSERT_TRUE(client.settleReceived("POST", "/broadcast/watch"));
  EXPECT_TRUE(secondGateway.waitFor("BROADCAST_UPDATE", [](const QJsonObject& e) {
    return e.value("d").toObject().value("viewers").toInt() == 1;
  })) << "the streamer never saw a viewer";

  // Chat both ways.
  auto* input = JourneyClient::waitFor<QLineEdit>(QStringLiteral("stream_chat_input"));
  ASSERT_NE(input, nullptr);
  JourneyClient::click(input);
  JourneyClient::type(input, QStringLiteral("merhaba"));
  JourneyClient::clickOn(QStringLiteral("stream_chat_send"));
  const auto heard = secondGateway.waitFor("BROADCAST_CHAT", [](const QJsonObject& e) {
    return e.value("d").toObject().value("text").toString() == "merhaba";
  });
  ASSERT_TRUE(heard) << "the streamer got no chat line";
  EXPECT_EQ(heard->value("d").toObject().value("username").toString(), client.account().username);
  ASSERT_EQ(secondHttp.post("/broadcast/chat", QJsonObject{{"streamer", second.username}, {"text", "hoş geldin"}}).status,
            200);
  EXPECT_TRUE(JourneyClient::settle([] { return chatShows(QStringLiteral("hoş geldin")); }, 10000));
  EXPECT_TRUE(chatShows(QStringLiteral("merhaba")));
  client.shot(QStringLiteral("broadcast_watch_room"));

  // The streamer turns the CDN on: the viewer switches to its video.
  ASSERT_EQ(secondHttp.post("/broadcast/cdn", QJsonObject{{"save", false}}).status, 200);
  JourneyClient::clickOn(QStringLiteral("watch_cdn"), Qt::LeftButton, 10000);
  auto* player = JourneyClient::waitFor<BroadcastHlsPlayer>(QStringLiteral("hls_player"), 10000);
  ASSERT_NE(player, nullptr) << "no CDN player after the switch";
  EXPECT_TRUE(JourneyClient::settle([&] { return player->framesShown() > 0; }, 30000)) << "the CDN video never played";
  client.shot(QStringLiteral("broadcast_watch_cdn"));

  ASSERT_EQ(secondHttp.post("/broadcast/stop", QJsonObject{}).status, 200);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("watch_ended"), 10000), nullptr) << "the stop did not end the watch";
  EXPECT_EQ(JourneyClient::find(QStringLiteral("hls_player")), nullptr) << "the player outlived the broadcast";
  client.shot(QStringLiteral("broadcast_watch_ended"));
  JourneyClient::clickOn(QStringLiteral("watch_ended_leave"));
  EXPECT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("watch_page")) == nullptr; }));
}

}  // namespace tavrune::journeys
