// The stand-in's replay consent: declined while the caller has no finished
// match of the game to share, for signed-in accounts only. (Taking it, and
// a replay going public, are played out in the board-game rooms' tests.)
#include "demo_data.h"
#include "devservice/demo_client.h"

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

using devservice_tests::DemoHttp;

TEST(DemoReplaysTest, ConsentNeedsAFinishedMatchOfTheGame) {
  testing::FakeService service;
  const DemoAccount account;
  installDemoData(service, account);
  DemoHttp http(service, account.token);
  for (const char* game : {"chess", "checkers", "connect4"}) {
    const auto reply = http.post("/replays/consent", QJsonObject{{"game", game}});
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.object(), (QJsonObject{{"ok", false}})) << game;
  }
  EXPECT_EQ(http.post("/replays/consent", QJsonObject{{"game", "battleship"}}).object(), (QJsonObject{{"ok", false}}));
  EXPECT_EQ(http.post("/replays/consent", QJsonObject{}).object(), (QJsonObject{{"ok", false}}));
  DemoHttp stranger(service, QStringLiteral("not-a-token"));
  EXPECT_EQ(stranger.post("/replays/consent", QJsonObject{{"game", "chess"}}).status, 401);
}

}  // namespace

}  // namespace tavrune::devservice
