// The second demo account calls the signed-in one through the stand-in: the
// ringing banner shows over the page, taking the call opens its page in the
// call's room, and the caller hanging up closes it.
#include "journey_client.h"
#include "journey_fixture.h"

#include "core/call/call_service.h"
#include "core/router/router.h"
#include "core/voice_session/voice_session.h"
#include "demo_data.h"

#include <QDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrune::journeys {

namespace {

class IncomingCallJourney : public SignedInJourney {
 protected:
  // A request of the second account, straight to the stand-in.
  QJsonObject postAsSecond(const QString& path, const QJsonObject& body) {
    const devservice::DemoAccount second = devservice::secondDemoAccount(client.account());
    QNetworkRequest request(QUrl(client.service().baseUrl() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + second.token.toUtf8());
    QNetworkReply* reply = net_.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    JourneyClient::settle([reply] { return reply->isFinished(); });
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return answer;
  }

 private:
  QNetworkAccessManager net_;
};

TEST_F(IncomingCallJourney, ARingIsTakenFromTheBannerAndEndsWhenTheCallerHangsUp) {
  if (stopped()) return;
  const QJsonObject started = postAsSecond("/dm/call/start", QJsonObject{{"peer", client.account().username}});
  const QString id = started.value("call").toObject().value("id").toString();
  ASSERT_FALSE(id.isEmpty()) << "the stand-in started no call";

  QWidget* card = JourneyClient::waitFor(QStringLiteral("call_banner_card"));
  ASSERT_NE(card, nullptr) << "no ringing banner";
  EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("call_banner_caller"))->text(),
            devservice::secondDemoAccount(client.account()).username);
  JourneyClient::click(card->findChild<QWidget*>(QStringLiteral("call_banner_accept")));
  ASSERT_TRUE(client.settleReceived("POST", "/dm/call/accept"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("call_page")), nullptr) << "the call's page did not open";
  EXPECT_TRUE(JourneyClient::settle([&id] { return VoiceSession::instance().channelId() == "call:" + id; }))
      << "not in the call's room";
  EXPECT_EQ(JourneyClient::find(QStringLiteral("call_banner_card")), nullptr);

  postAsSecond("/dm/call/end", QJsonObject{{"id", id}});
  EXPECT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("call_page")) == nullptr; }))
      << "the page stayed after the caller hung up";
  EXPECT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().channelId().isEmpty(); }));
  EXPECT_EQ(client.received("POST", "/dm/call/end"), 1) << "the callee sends no end of its own";
}

// A match page covers the whole window, but not a ringing call: the banner
// stands over the game and its accept button takes the click.
TEST_F(IncomingCallJourney, ACallRingsOverAMatchPageAndIsTakenThere) {
  if (stopped()) return;
  JourneyClient::clickOn(QStringLiteral("rail_play"));
  QWidget* tile = JourneyClient::waitFor(QStringLiteral("mm_tile_chess"));
  ASSERT_NE(tile, nullptr) << "no chess tile on the matchmaking page";
  JourneyClient::click(tile->findChild<QPushButton*>(QStringLiteral("mm_play")));
  auto* notice = JourneyClient::waitFor<QDialog>(QStringLiteral("mmAgeDialog"));
  ASSERT_NE(notice, nullptr) << "the first match asks the notice";
  JourneyClient::click(notice->findChild<QPushButton*>(QStringLiteral("mmAgeDialog_1")));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("fullScreenLayer")), nullptr) << "no match page";
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().inMatch(); }));

  const QJsonObject started = postAsSecond("/dm/call/start", QJsonObject{{"peer", client.account().username}});
  const QString id = started.value("call").toObject().value("id").toString();
  ASSERT_FALSE(id.isEmpty()) << "the stand-in started no call";
  QWidget* card = JourneyClient::waitFor(QStringLiteral("call_banner_card"));
  ASSERT_NE(card, nullptr) << "no ringing banner";
  ASSERT_NE(JourneyClient::find(QStringLiteral("fullScreenLayer")), nullptr) << "the ring closed the match page";
  client.shot(QStringLiteral("call_over_match"));
  // Through the window at the button's middle: a match page over the
  // banner would take this click.
  JourneyClient::click(card->findChild<QWidget*>(QStringLiteral("call_banner_accept")));
  ASSERT_TRUE(client.settleReceived("POST", "/dm/call/accept"));
  EXPECT_TRUE(JourneyClient::settle([&id] { return VoiceSession::instance().channelId() == "call:" + id; }))
      << "not in the call's room";
  EXPECT_EQ(JourneyClient::find(QStringLiteral("call_banner_card")), nullptr);
}

// The recording player covers the window and a dialog waits for an answer:
// a ring still shows over both and its accept takes the click.
TEST_F(IncomingCallJourney, ACallIsTakenOverTheRecordingPlayerAndOverAnOpenDialog) {
  if (stopped()) return;
  const auto ringAndAccept = [this](int accepted, const QString& shot = {}) {
    const QJsonObject started = postAsSecond("/dm/call/start", QJsonObject{{"peer", client.account().username}});
    const QString id = started.value("call").toObject().value("id").toString();
    ASSERT_FALSE(id.isEmpty()) << "the stand-in started no call";
    QWidget* card = JourneyClient::waitFor(QStringLiteral("call_banner_card"));
    ASSERT_NE(card, nullptr) << "no ringing banner";
    if (!shot.isEmpty()) client.shot(shot);
    JourneyClient::click(card->findChild<QWidget*>(QStringLiteral("call_banner_accept")));
    ASSERT_TRUE(client.settleReceived("POST", "/dm/call/accept", accepted)) << "the accept sent nothing";
    ASSERT_TRUE(JourneyClient::settle([&id] { return VoiceSession::instance().channelId() == "call:" + id; }));
    postAsSecond("/dm/call/end", QJsonObject{{"id", id}});
    ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().channelId().isEmpty(); }));
  };

  // The second account goes live in the demo guild with its output saved;
  // the user watches it from its tile, and once it ends follows the ended
  // page to the streamer's recordings and plays the one it left.
  const QString streamer = devservice::secondDemoAccount(client.account()).username;
  const QString title = QStringLiteral("Kayıtlı yayın");
  JourneyClient::clickOn(QStringLiteral("rail_guild_g-demo"));
  client.settleRequests();
  ASSERT_EQ(postAsSecond("/broadcast/start", QJsonObject{{"guildId", "g-demo"}, {"title", title}})
                .value("broadcastId")
                .toString(),
            streamer.toLower())
      << "the second account did not go live";
  ASSERT_TRUE(postAsSecond("/broadcast/cdn", QJsonObject{{"save", true}}).value("saving").toBool())
      << "the broadcast saves nothing";
  JourneyClient::clickOn(QStringLiteral("live-") + streamer);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("watch_page")), nullptr) << "the tile opened no watch page";
  ASSERT_TRUE(client.settleReceived("POST", "/broadcast/watch"));
  postAsSecond("/broadcast/stop", QJsonObject{});
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("watch_ended")), nullptr) << "the stop did not end the watch";
  client.shot(QStringLiteral("call_journey_watch_ended"));
  JourneyClient::clickOn(QStringLiteral("watch_ended_recordings"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("vods_page")), nullptr) << "no recordings page";
  ASSERT_TRUE(JourneyClient::settle([&title] {
    auto* shown = JourneyClient::find<QLabel>(QStringLiteral("vod_title"));
    return shown && shown->text() == title;
  })) << "the ended broadcast left no recording";
  JourneyClient::clickOn(QStringLiteral("vod_row"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("vod_player")), nullptr) << "no player";
  ASSERT_NO_FATAL_FAILURE(ringAndAccept(1, QStringLiteral("call_over_recording")));
  if (QWidget* close = JourneyClient::find(QStringLiteral("vod_player_close"))) JourneyClient::click(close);
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("vod_player")) == nullptr; }));

  appRouter().go(QStringLiteral("/"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("home_frame")), nullptr);
  client.settleRequests();
  JourneyClient::clickOn(QStringLiteral("rail_guild_g-demo"));
  client.settleRequests();
  JourneyClient::clickOn(QStringLiteral("go_live"));
  auto* dialog = JourneyClient::waitFor<QDialog>(QStringLiteral("go_live_dialog"));
  ASSERT_NE(dialog, nullptr);
  ASSERT_NO_FATAL_FAILURE(ringAndAccept(2));
  EXPECT_TRUE(dialog->isVisible()) << "the dialog waits for its answer still";
  QTest::keyClick(dialog, Qt::Key_Escape);
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("go_live_dialog")) == nullptr; }));

  // A dialog the toolkit shows modal of its own (the quick switcher's).
  JourneyClient::clickOn(QStringLiteral("bar_quick_switch"));
  auto* switcher = JourneyClient::waitFor<QDialog>(QStringLiteral("quick_switcher"));
  ASSERT_NE(switcher, nullptr);
  ASSERT_NO_FATAL_FAILURE(ringAndAccept(3));
  EXPECT_TRUE(switcher->isVisible()) << "the switcher waits still";
}

// The other way round: the signed-in account calls the second one from their
// conversation; the second takes the call and hangs up, and the client leaves
// the room without an end of its own.
TEST_F(IncomingCallJourney, ACallToTheSecondAccountEndsWhenItHangsUp) {
  if (stopped()) return;
  const QString peer = devservice::secondDemoAccount(client.account()).username;
  JourneyClient::clickOn(QStringLiteral("rail_dms"));
  JourneyClient::clickOn(QStringLiteral("new_message_button"));
  QWidget* prompt = JourneyClient::waitFor(QStringLiteral("new_message_dialog"));
  ASSERT_NE(prompt, nullptr) << "the new-message dialog did not open";
  JourneyClient::type(prompt->findChild<QWidget*>(QStringLiteral("prompt_field_0")), peer);
  JourneyClient::click(prompt->findChild<QWidget*>(QStringLiteral("prompt_ok")));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("dm_page")), nullptr);
  JourneyClient::clickOn(QStringLiteral("call_button"));
  ASSERT_TRUE(JourneyClient::settle([] { return CallService::instance().active().has_value(); }));
  const QString id = CallService::instance().active()->id;
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("call_page")), nullptr);

  EXPECT_TRUE(postAsSecond("/dm/call/accept", QJsonObject{{"id", id}}).contains("token"));
  EXPECT_TRUE(CallService::instance().active().has_value()) << "taking the call keeps it";
  postAsSecond("/dm/call/end", QJsonObject{{"id", id}});
  EXPECT_TRUE(JourneyClient::settle([] { return !CallService::instance().active().has_value(); }));
  EXPECT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().channelId().isEmpty(); }));
  EXPECT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("call_page")) == nullptr; }));
  EXPECT_NE(JourneyClient::waitFor(QStringLiteral("dm_page")), nullptr) << "back in the conversation";
  client.settleRequests();
  EXPECT_EQ(client.received("POST", "/dm/call/end"), 1) << "the caller sends no end of its own";
}

}  // namespace

}  // namespace tavrune::journeys
