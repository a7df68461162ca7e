// The second demo account goes live in the demo guild: the signed-in user
// sees its tile come up in the guild's pane, watches it, chats with it,
// switches to the CDN's video once the streamer turns it on, and the
// streamer's stop ends the watch. Then the signed-in user goes live from an
// encoder and is watched by the second account from another app (a client
// process of its own, with its own profile), switches the ingest without
// ending that watch, saves and clips the CDN output, which the other app
// plays, ends, and plays the recording with a seek.
#include "journey_client.h"
#include "journey_fixture.h"

#include "demo_data.h"
#include "devservice/demo_client.h"
#include "core/app_kernel/l10n.h"
#include "features/voice/broadcasts/presentation/views/broadcast_hls_player.h"

#include <QApplication>
#include <QClipboard>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QListWidget>
#include <QMediaPlayer>
#include <QProcess>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tavrune::journeys {

namespace {

using devservice_tests::DemoGatewayClient;
using devservice_tests::DemoHttp;

class BroadcastJourney : public SignedInJourney {
 protected:
  devservice::DemoAccount streamer() const { return devservice::secondDemoAccount(client.account()); }
  // The other app of a journey is the second account's.
  devservice::DemoAccount signedInAs() const override {
    return JourneyClient::elsewhere() ? streamer() : client.account();
  }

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

namespace {

// The other app: the second account, in a client of its own, opens the
// guild, watches the user's broadcast, and switches to the CDN's video once
// the streamer turns it on; an ingest switch before must not end its watch.
void watchAsAnotherApp(const QString& streamer) {
  JourneyClient::clickOn(QStringLiteral("rail_guild_g-demo"));
  JourneyClient::clickOn(QStringLiteral("live-") + streamer, Qt::LeftButton, 30000);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("watch_page")), nullptr) << "no watch page in the other app";
  // The streamer switches the ingest, then turns the CDN on.
  JourneyClient::clickOn(QStringLiteral("watch_cdn"), Qt::LeftButton, 90000);
  auto* player = JourneyClient::waitFor<BroadcastHlsPlayer>(QStringLiteral("hls_player"), 15000);
  ASSERT_NE(player, nullptr) << "no CDN player in the other app";
  EXPECT_TRUE(JourneyClient::settle([&] { return player->framesShown() > 0; }, 30000))
      << "the CDN video never played in the other app";
  EXPECT_EQ(JourneyClient::find(QStringLiteral("watch_ended")), nullptr) << "the other app was told it ended";
}

}  // namespace

TEST_F(BroadcastJourney, AnEncoderBroadcastIsWatchedSwitchedClippedEndedAndPlayedBack) {
  if (stopped()) return;
  const QString me = devservice::DemoAccount().username;
  if (JourneyClient::elsewhere()) {
    watchAsAnotherApp(me);
    return;
  }

  JourneyClient::clickOn(QStringLiteral("rail_guild_g-demo"));
  client.settleRequests();
  JourneyClient::clickOn(QStringLiteral("go_live"));
  auto* title = JourneyClient::waitFor<QLineEdit>(QStringLiteral("go_live_title"));
  ASSERT_NE(title, nullptr) << "no go-live chooser";
  JourneyClient::type(title, QStringLiteral("Kodlama gecesi"));
  JourneyClient::clickOn(QStringLiteral("go_live_obs"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("obs_broadcast_page")), nullptr);
  ASSERT_TRUE(client.settleReceived("POST", "/broadcast/obs"));

  // The second account watches from another app, a process of its own with
  // its own profile, against this stand-in.
  const AnotherClient otherApp = client.startAnotherClient();
  ASSERT_TRUE(otherApp.started()) << "the other app did not start";
  const auto otherAppEnded = [&] { return otherApp.ended(); };
  ASSERT_TRUE(JourneyClient::settle(
      [&] {
        auto* count = JourneyClient::find<QLabel>(QStringLiteral("viewer_count"));
        return otherAppEnded() || (count && count->text() == QLatin1String("1"));
      },
      60000));
  ASSERT_FALSE(otherAppEnded()) << "the other app ended before it watched";
  const std::optional<testing::RecordedRequest> watched = client.service().last("POST", "/broadcast/watch");
  ASSERT_TRUE(watched);
  EXPECT_EQ(watched->jsonObject().value("streamer").toString(), me);

  // RTMP to WHIP: a new ingest, the same broadcast.
  JourneyClient::clickOn(QStringLiteral("ingest_whip"));
  ASSERT_TRUE(client.settleReceived("POST", "/broadcast/obs", 2));
  EXPECT_TRUE(JourneyClient::settle([] {
    auto* key = JourneyClient::find<QLabel>(QStringLiteral("obs_key_value"));
    return key && JourneyClient::find(QStringLiteral("obs_ended")) == nullptr &&
           JourneyClient::find<QToolButton>(QStringLiteral("ingest_whip")) != nullptr;
  }));
  client.settleRequests();
  EXPECT_EQ(client.received("POST", "/broadcast/stop"), 0) << "the switch ended the broadcast";
  EXPECT_EQ(JourneyClient::find(QStringLiteral("obs_ended")), nullptr);
  client.shot(QStringLiteral("broadcast_encoder_whip"));

  // The CDN output, saved, and a clip of it.
  JourneyClient::clickOn(QStringLiteral("cdn_save"));
  JourneyClient::clickOn(QStringLiteral("cdn_enable"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("cdn_active"), 20000), nullptr) << "the CDN output never came on";
  JourneyClient::clickOn(QStringLiteral("clip_button"));
  EXPECT_TRUE(JourneyClient::settle([] { return QApplication::clipboard()->text().contains(QLatin1String("/hls/clip-")); },
                                    20000))
      << "no clip address in the clipboard";

  // The other app saw the CDN's video, with its watch never ended.
  ASSERT_TRUE(JourneyClient::settle(otherAppEnded, 90000)) << "the other app never finished watching";
  EXPECT_TRUE(otherApp.passed()) << "the other app's watch failed (its output above)";

  // Ending closes the page.
  JourneyClient::clickOn(QStringLiteral("end_broadcast"));
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("obs_broadcast_page")) == nullptr; }));

  // The recording plays, and a click on its bar moves it on.
  JourneyClient::clickOn(QStringLiteral("go_live"));
  SCOPED_TRACE("recordings");
  JourneyClient::clickOn(QStringLiteral("go_live_vods"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("vods_page")), nullptr);
  JourneyClient::clickOn(QStringLiteral("vod_row"), Qt::LeftButton, 15000);
  auto* player = JourneyClient::waitFor<BroadcastHlsPlayer>(QStringLiteral("hls_player"), 15000);
  ASSERT_NE(player, nullptr) << "the recording opened no player";
  ASSERT_TRUE(JourneyClient::settle([&] { return player->framesShown() > 0; }, 30000)) << "the recording never played";
  auto* seek = JourneyClient::waitFor<QSlider>(QStringLiteral("hls_seek"), 30000);
  ASSERT_NE(seek, nullptr) << "no seek bar on the recording";
  SCOPED_TRACE("pause");
  JourneyClient::clickOn(QStringLiteral("hls_play"));
  ASSERT_TRUE(JourneyClient::settle([&] { return player->player()->playbackState() == QMediaPlayer::PausedState; }));
  const qint64 pausedAt = player->player()->position();
  SCOPED_TRACE("seek");
  // Near the end of the bar, beside the handle.
  JourneyClient::click(seek, Qt::LeftButton, QRect(seek->width() - 12, 0, 8, seek->height()));
  EXPECT_TRUE(JourneyClient::settle([&] { return player->player()->position() > pausedAt + 500; }, 20000))
      << "the seek did not move the recording from " << pausedAt;
  client.shot(QStringLiteral("broadcast_recording_seek"));
  SCOPED_TRACE("close");
  JourneyClient::clickOn(QStringLiteral("vod_player_close"));
}

// "Report" on a watched broadcast: a reason picked and confirmed reaches the
// service, and the client lives on (the controller it reports through once
// died with the page's builder).
TEST_F(BroadcastJourney, ABroadcastIsReportedFromItsWatchPage) {
  if (stopped()) return;
  const devservice::DemoAccount second = streamer();
  DemoHttp secondHttp(client.service(), second.token);
  JourneyClient::clickOn(QStringLiteral("rail_guild_g-demo"));
  client.settleRequests();
  ASSERT_EQ(secondHttp.post("/broadcast/start", QJsonObject{{"guildId", "g-demo"}, {"title", "Rapor"}}).status, 200);
  JourneyClient::clickOn(QStringLiteral("live-") + second.username);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("watch_page")), nullptr);
  ASSERT_TRUE(client.settleReceived("POST", "/broadcast/watch"));
  client.settleRequests();

  JourneyClient::clickOn(QStringLiteral("watch_report"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("watch_report_dialog")), nullptr);
  auto* reason = JourneyClient::find(QStringLiteral("watch_report_dialog"))->findChild<QComboBox*>();
  ASSERT_NE(reason, nullptr);
  // The last reason, picked from the box's list as the user does.
  JourneyClient::click(reason);
  QAbstractItemView* reasons = reason->view();
  ASSERT_TRUE(JourneyClient::settle([reasons] { return reasons->isVisible(); })) << "the reasons did not open";
  const QModelIndex last = reasons->model()->index(reason->count() - 1, reason->modelColumn(), reasons->rootIndex());
  reasons->scrollTo(last);
  JourneyClient::click(reasons->viewport(), Qt::LeftButton, reasons->visualRect(last));
  ASSERT_TRUE(JourneyClient::settle([reason] { return reason->currentIndex() == reason->count() - 1; }))
      << "the click on the last reason chose " << reason->currentIndex();
  const QString wanted = reason->currentData().toString();
  JourneyClient::clickOn(QStringLiteral("watch_report_send"));
  ASSERT_TRUE(client.settleReceived("POST", "/reports")) << "the report never reached the service";
  const QJsonObject sent = client.service().last("POST", "/reports")->jsonObject();
  EXPECT_EQ(sent.value("reportedUsername").toString(), second.username);
  EXPECT_EQ(sent.value("category").toString(), wanted);
  ASSERT_TRUE(JourneyClient::settle([] {
    auto* snack = JourneyClient::find<QLabel>(QStringLiteral("snackText"));
    return snack && snack->text() == L10n::t(QStringLiteral("report_sent2"));
  })) << "no word that the report went";
}

// Going live in the app, then Escape on "/live/me": the page goes, the
// broadcast stays on the air, and the go-live button brings the streamer
// back to it.
TEST_F(BroadcastJourney, EscapeLeavesTheBroadcasterPageAndTheBroadcastRuns) {
  if (stopped()) return;
  const devservice::DemoAccount second = streamer();
  DemoHttp secondHttp(client.service(), second.token);
  JourneyClient::clickOn(QStringLiteral("rail_guild_g-demo"));
  client.settleRequests();
  JourneyClient::clickOn(QStringLiteral("go_live"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("go_live_dialog")), nullptr);
  JourneyClient::clickOn(QStringLiteral("go_live_app"));
  ASSERT_TRUE(client.settleReceived("POST", "/broadcast/start"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("broadcaster_bar")), nullptr) << "no broadcaster page";
  client.settleRequests();
  EXPECT_NE(JourneyClient::find(QStringLiteral("page_back")), nullptr) << "the page has no back arrow";

  // Where the keyboard is: the focus, else the window itself.
  QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget()
                                               : JourneyClient::find(QStringLiteral("broadcaster_bar"))->window();
  ASSERT_NE(keys, nullptr);
  QTest::keyClick(keys, Qt::Key_Escape);
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("broadcaster_bar")) == nullptr; }))
      << "Escape did not leave the broadcaster page";
  client.settleRequests();
  EXPECT_EQ(client.received("POST", "/broadcast/stop"), 0) << "leaving ended the broadcast";
  EXPECT_EQ(secondHttp.post("/broadcast/watch", QJsonObject{{"streamer", client.account().username}}).status, 200)
      << "the broadcast is not on the air any more";

  JourneyClient::clickOn(QStringLiteral("go_live"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("broadcaster_bar")), nullptr) << "the button did not bring it back";
  EXPECT_EQ(client.received("POST", "/broadcast/start"), 1);
}

}  // namespace tavrune::journeys
