#include "journeys/journey_fixture.h"

#include "core/logging/app_logger.h"
#include "core/network/http_client.h"
#include "core/network/read_list.h"
#include "shared/widgets/full_screen_layer.h"
#include "support/test_async.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace {

using tavrune::FullScreenLayer;
using tavrune::HttpClient;
using tavrune::journeys::JourneyClient;

class PartyJourney : public tavrune::journeys::SignedInJourney {
 protected:
  // The second demo account, scripted over the stand-in's own REST paths.
  std::shared_ptr<HttpClient> friendClient() {
    const QString token = tavrune::devservice::secondDemoAccount(client.account()).token;
    return tavrune::buildDio([token]() -> std::optional<QString> { return token; }, {},
                             tavrune::AppLogger::instance(), QUrl(client.service().baseUrl()));
  }
};

}  // namespace

// From the hub to the party page, an invitation the friend accepts, the
// party bar under the channel list, and the leader's match for both.
TEST_F(PartyJourney, TheLeaderFormsAPartyAndTakesItIntoAMatch) {
  if (stopped()) return;
  JourneyClient::clickOn(QStringLiteral("bar_hub_title"));
  JourneyClient::clickOn(QStringLiteral("hub_tile_pty_title"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("pty_empty_view")), nullptr) << "no party page";
  JourneyClient::clickOn(QStringLiteral("pty_invite"));
  const QString friendName = tavrune::devservice::secondDemoAccount(client.account()).username;
  QWidget* candidate = nullptr;
  ASSERT_TRUE(JourneyClient::settle([&] {
    QWidget* sheet = JourneyClient::find(QStringLiteral("pty_invite_sheet"));
    if (!sheet) return false;
    for (QWidget* row : sheet->findChildren<QWidget*>(QStringLiteral("pty_candidate"))) {
      if (row->property("username").toString() == friendName && row->isVisible()) candidate = row;
    }
    return candidate != nullptr;
  })) << "the friend is not offered";
  JourneyClient::click(candidate);
  ASSERT_TRUE(client.settleReceived("POST", "/party/invite"));

  // The friend accepts; the party now shows both.
  const std::shared_ptr<HttpClient> peer = friendClient();
  const tavrune::PostJsonResult party = tavrune::testing::await(tavrune::dioPostJson(
      *peer, QStringLiteral("/party/accept"),
      QJsonObject{{"id", "party-1"}}));
  ASSERT_EQ(party.status, 200);
  ASSERT_TRUE(JourneyClient::settle([] {
    auto* heading = JourneyClient::find<QLabel>(QStringLiteral("pty_heading"));
    return heading && heading->text().endsWith(QStringLiteral(" · 2/12"));
  }));

  // The leader queues: the match page opens full-screen in the party's room.
  JourneyClient::clickOn(QStringLiteral("pty_find_match"));
  JourneyClient::clickOn(QStringLiteral("gamePick_chess"));
  auto* notice = JourneyClient::waitFor<QDialog>(QStringLiteral("mmAgeDialog"));
  ASSERT_NE(notice, nullptr) << "the first match asks the notice";
  JourneyClient::click(notice->findChild<QPushButton*>(QStringLiteral("mmAgeDialog_1")));
  ASSERT_TRUE(client.settleReceived("POST", "/party/queue"));
  FullScreenLayer* layer = nullptr;
  ASSERT_TRUE(JourneyClient::settle([&] {
    layer = JourneyClient::find<FullScreenLayer>(QStringLiteral("fullScreenLayer"));
    return layer && layer->room().startsWith(QLatin1String("mm:"));
  })) << "no match page";
  // The friend takes the seat the party's match keeps for them, in the same room.
  const QString room = layer->room();
  tavrune::testing::await(tavrune::dioPostJson(*peer, QStringLiteral("/matchmaking/age-confirm"), QJsonObject{}));
  const tavrune::PostJsonResult joined = tavrune::testing::await(
      tavrune::dioPostJson(*peer, QStringLiteral("/matchmaking/join"), QJsonObject{{"matchId", room.mid(3)}}));
  EXPECT_EQ(joined.json.value("room").toString(), room);
  layer->close();
  ASSERT_TRUE(client.settleReceived("POST", "/matchmaking/leave"));

  // Back home, the party bar sits under the channel list and opens the page.
  // Back through the party page and the hub to the frame.
  JourneyClient::clickOn(QStringLiteral("page_back"));
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("party_page")) == nullptr; }));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("hub_page")), nullptr);
  JourneyClient::clickOn(QStringLiteral("page_back"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("rail_guild_g-demo")), nullptr);
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-general"));
  QWidget* bar = JourneyClient::waitFor(QStringLiteral("party_bar"));
  ASSERT_NE(bar, nullptr) << "no party bar";
  JourneyClient::click(bar);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("pty_heading")), nullptr);
}
