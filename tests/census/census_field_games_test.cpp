// Headball and pool as they are played in a voice room of the smallest
// window and a wide one: the field with its score bar, kick-off banner and
// on-screen buttons, the table with its turn pill, chips, foul pill and
// ball-in-hand hint, and headball's result card. A friend waits in the room
// on the stand-in's wire; the game page is joined again from the room's card
// in each look, as a user who changed the language opens it again.
#include "census/census_run.h"

#include "core/voice_session/voice_session.h"
#include "demo_data.h"
#include "demo_games.h"
#include "devservice/demo_client.h"
#include "features/games/pool/presentation/controllers/pool_controller.h"
#include "features/games/pool/presentation/pool_page.h"
#include "support/headball_room_rules.h"
#include "support/pool_room_rules.h"
#include "support/raw_game_client.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

#include <cmath>
#include <memory>

using tavrune::journeys::JourneyClient;

using tavrune::census::Census;
using tavrune::census::runCensus;

namespace {

using tavrune::VoiceSession;
using tavrune::devservice::DemoGameRooms;
using tavrune::devservice::secondDemoAccount;
using tavrune::devservice_tests::DemoHttp;

class CensusFieldGames : public Census {
 protected:
  // The friend starts `game` in the lounge and waits in its room. `page` is
  // the game page's name when it is not the game's own (a board game's).
  void startWithFriend(const QString& game, const QString& page = {}) {
    openChannel(QStringLiteral("g-demo"), QStringLiteral("c-lounge"));
    ASSERT_TRUE(
        JourneyClient::settle([] { return VoiceSession::instance().channelId() == QLatin1String("c-lounge"); }));
    second_ = secondDemoAccount(client.account());
    host_ = std::make_unique<DemoHttp>(client.service(), second_.token);
    QUrlQuery lounge;
    lounge.addQueryItem(QStringLiteral("channel"), QStringLiteral("c-lounge"));
    ASSERT_EQ(host_->get(QStringLiteral("/livekit/token"), lounge).status, 200);
    ASSERT_EQ(host_->post(QStringLiteral("/voice/activity/start"),
                          QJsonObject{{"channel", "c-lounge"}, {"type", "game"}, {"gameKey", game + "#1780000000000"}})
                  .status,
              200);
    friend_ = std::make_unique<tavrune::testing::RawGameClient>(game, QStringLiteral("c-lounge"), second_.token);
    friend_->start();
    game_ = game;
    page_ = page.isEmpty() ? game + QStringLiteral("Page") : page;
  }
  void TearDown() override {
    if (friend_) friend_->dispose();
    Census::TearDown();
  }

  // The game page built in the current look: the one open is closed with
  // its button and the room's card joins again. The room's chat pane is put
  // away with its control, as a player does to give the game the row (the
  // room's own page has its census of its own).
  void joinAgain() {
    if (chatPaneShown()) {
      auto* toggle = JourneyClient::find<QAbstractButton>(QStringLiteral("voiceChatPane"));
      ASSERT_NE(toggle, nullptr) << "no chat pane control";
      JourneyClient::click(toggle);
      ASSERT_TRUE(JourneyClient::settle([this] { return !chatPaneShown(); }));
    }
    const QString page = page_;
    if (JourneyClient::find(page)) {
      JourneyClient::clickOn(page.chopped(4) + QStringLiteral("Close"));
      ASSERT_TRUE(JourneyClient::settle([page] { return JourneyClient::find(page) == nullptr; }));
    }
    QWidget* join = JourneyClient::waitFor(QStringLiteral("gameEntryJoin"), 8000);
    ASSERT_NE(join, nullptr) << "no game card in the voice room";
    JourneyClient::click(join);
    ASSERT_NE(JourneyClient::waitFor(page), nullptr) << "the game page did not open";
  }

  // Who challenges whom, once: the other side accepts.
  void challengeOnce(bool friendChallenges) {
    if (friendChallenges) {
      ASSERT_TRUE(JourneyClient::settle([this] {
        return friend_->last().value("joined").toArray().contains(QJsonValue(client.account().username));
      })) << "this user never came into the friend's room";
      friend_->act(QJsonObject{{"op", "challenge"}, {"target", client.account().username}});
      JourneyClient::clickOn(QStringLiteral("gameChallengeAccept"));
      return;
    }
    JourneyClient::clickOn(QStringLiteral("gameChallenge_") + second_.username);
    ASSERT_TRUE(JourneyClient::settle([this] { return friend_->last().value("chTo").toString() == second_.username; }));
    friend_->act(QJsonObject{{"op", "accept"}});
  }

  static bool chatPaneShown() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      for (QWidget* w : top->findChildren<QWidget*>(QStringLiteral("voiceChatPane"))) {
        if (w->isVisible() && !qobject_cast<QAbstractButton*>(w)) return true;
      }
    }
    return false;
  }

  tavrune::devservice::DemoAccount second_;
  std::unique_ptr<DemoHttp> host_;
  std::unique_ptr<tavrune::testing::RawGameClient> friend_;
  QString game_;
  QString page_;
};

class CensusHeadballInPlay : public CensusFieldGames {};
class CensusPoolInPlay : public CensusFieldGames {};
class CensusChessInPlay : public CensusFieldGames {};

}  // namespace

TEST_F(CensusHeadballInPlay, TheFieldAndItsButtonsInEveryLook) {
  if (stopped()) return;
  startWithFriend(QStringLiteral("headball"));
  if (HasFatalFailure()) return;
  bool started = false;
  tavrune::testing::GameServer* server = DemoGameRooms::of(client.service()).server(QStringLiteral("headball"));
  ASSERT_NE(server, nullptr);
  const auto rules = [server] {
    return static_cast<tavrune::testing::HeadballRoomRules*>(server->rules(QStringLiteral("c-lounge")));
  };
  runCensus(client, {{"headball in play", "/channels/g-demo/c-lounge",
                      [&] {
                        joinAgain();
                        if (!started) {
                          challengeOnce(false);
                          started = true;
                        }
                        // The last look's match ended: its card starts the next.
                        if (rules()->phase() == QLatin1String("end")) {
                          JourneyClient::clickOn(QStringLiteral("headballResultNewGame"));
                        }
                        ASSERT_NE(JourneyClient::waitFor(QStringLiteral("headballLeft"), 8000), nullptr)
                            << "no controls in play";
                      }},
                     {"headball result", "/channels/g-demo/c-lounge", [&] {
                        // Shots into the friend's goal, each after its kick-off, to the end.
                        for (int goal = 0; goal < 8 && rules() && rules()->phase() == QLatin1String("play"); ++goal) {
                          ASSERT_TRUE(JourneyClient::settle([&] { return !rules()->frozen(); })) << "no kick-off";
                          const int before = rules()->scores()[0];
                          rules()->placeBall(1190, 430, 1100, 0);
                          ASSERT_TRUE(JourneyClient::settle([&] { return rules()->scores()[0] > before; }));
                        }
                        ASSERT_NE(JourneyClient::waitFor(QStringLiteral("headballResultLine")), nullptr)
                            << "no result card";
                      }}});
}

TEST_F(CensusPoolInPlay, TheTableAndItsHudInEveryLook) {
  if (stopped()) return;
  startWithFriend(QStringLiteral("pool"));
  if (HasFatalFailure()) return;
  bool started = false;
  runCensus(client, {{"pool in play", "/channels/g-demo/c-lounge", [&] {
                        joinAgain();
                        if (!started) {
                          // The friend breaks away from the rack and touches
                          // nothing: the foul hands this user the ball.
                          challengeOnce(true);
                          ASSERT_TRUE(JourneyClient::settle(
                              [this] { return friend_->phase() == QLatin1String("play"); }));
                          friend_->act(QJsonObject{{"op", "shot"}, {"angle", M_PI}, {"power", 0.05}});
                          started = true;
                        }
                        ASSERT_TRUE(JourneyClient::settle([] {
                          auto* page = JourneyClient::find<tavrune::PoolPage>(QStringLiteral("poolPage"));
                          auto* c = page ? page->findChild<tavrune::PoolController*>() : nullptr;
                          return c && c->canAct() && c->state().inHand && !c->state().foul.isEmpty();
                        })) << "no ball in hand after the friend's foul";
                      }}});
}

// A board with the user to move: every square read by what stands on it and
// reached by the arrows from the board, which Tab reaches.
TEST_F(CensusChessInPlay, TheBoardWithTheUserToMoveInEveryLook) {
  if (stopped()) return;
  startWithFriend(QStringLiteral("chess"), QStringLiteral("boardGamePage"));
  if (HasFatalFailure()) return;
  bool started = false;
  runCensus(client, {{"chess in play", "/channels/g-demo/c-lounge", [&] {
                        joinAgain();
                        if (!started) {
                          // The challenger plays White, and moves first.
                          challengeOnce(false);
                          started = true;
                        }
                        ASSERT_NE(JourneyClient::waitFor(QStringLiteral("chessBoard"), 8000), nullptr) << "no board in play";
                      }}});
}

