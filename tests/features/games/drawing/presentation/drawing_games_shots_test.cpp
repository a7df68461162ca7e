// Pictures of the drawing games' bodies for each role, and of the six
// camouflage backgrounds on a narrow and a wide board (TAVRUNE_SHOTS_DIR).
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "features/games/drawing/presentation/drawing_board.h"
#include "features/games/bozuktelefon/presentation/bozuktelefon_page.h"
#include "features/games/drawguess/presentation/drawguess_page.h"
#include "features/games/kamuflaj/presentation/kamuflaj_page.h"
#include "shared/profile/centered_flow_layout.h"
#include "shared/view_shots.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/api_base.h"
#include "support/fake_gateway.h"
#include "support/fake_service.h"
#include "support/test_async.h"
#include "support/voice_session_as.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tavrune {
namespace {

using testing::spinUntil;

QJsonArray shotStrokes(int count, int seed) {
  QJsonArray out;
  for (int s = 0; s < count; ++s) {
    QJsonArray p;
    for (int i = 0; i < 14; ++i) {
      p.append(120 + (s * 97 + i * 53 + seed * 31) % 760);
      p.append(150 + (s * 61 + i * (29 + s) + seed * 17) % 700);
    }
    out.append(QJsonObject{{"i", s + 1}, {"c", (s + seed) % 9}, {"w", s % 3}, {"p", p}});
  }
  out.append(QJsonObject{{"i", 99}, {"c", 2}, {"w", 2}, {"p", QJsonArray{500, 500}}});
  return out;
}

class DrawingShotsTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
    testing::pointApiAt(service.baseUrl());
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-alice"));
    voice = testing::voiceSessionAs(service, QStringLiteral("alice"));
  }
  void TearDown() override {
    voice.reset();
    SecureTokenStore::clearCurrent();
    ServerConfig::setAddresses(ServiceAddresses::defaults());
    UiTest::TearDown();
  }
  template <typename Page>
  void shoot(testing::FakeGateway& room, const QString& name, QJsonObject state) {
    state.insert("t", "state");
    QPointer<Page> page;
    int joins = 0;
    QStringList paths;
    for (const QSize size : {QSize(820, 560), QSize(1400, 900)}) {
      paths += testing::saveShots({name,
                                   [&](QWidget* host) {
                                     joins = room.count(QStringLiteral("join"));
                                     return page = new Page(*voice, QStringLiteral("vc-shots"), host);
                                   },
                                   {size},
                                   [&] {
                                     spinUntil([&] { return room.count(QStringLiteral("join")) > joins; });
                                     room.sendJson(state);
                                     spinUntil([&] { return page->controller().stateRevision() > 0; });
                                     QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                                   }});
    }
    testing::expectShots(paths, 2);
  }

  testing::FakeService service;
  std::unique_ptr<VoiceSession> voice;
};

TEST_F(DrawingShotsTest, DrawGuessBodies) {
  testing::FakeGateway room{service, QStringLiteral("/drawguess/ws")};
  const QJsonObject base{{"players", QJsonArray{"alice", "bob", "cem"}}, {"round", 2}, {"totalRounds", 3},
                         {"deadlineMs", clock().nowMs() + 42'000}, {"strokes", shotStrokes(6, 1)},
                         {"scores", QJsonObject{{"alice", 150}, {"bob", 90}, {"cem", 40}}},
                         {"feed", QJsonArray{QJsonObject{{"k", "w"}, {"u", "bob"}, {"t", "house"}},
                                             QJsonObject{{"k", "c"}, {"u", "alice"}, {"t", "catt"}},
                                             QJsonObject{{"k", "g"}, {"u", "cem"}, {"t", ""}}}}};
  QJsonObject drawer = base;
  drawer.insert("phase", "draw");
  drawer.insert("drawer", "alice");
  drawer.insert("word", "lighthouse");
  drawer.insert("mask", "__________");
  shoot<DrawguessPage>(room, QStringLiteral("drawguess_drawer"), drawer);
  QJsonObject guesser = drawer;
  guesser.insert("drawer", "bob");
  guesser.insert("word", "");
  guesser.insert("mask", "ice cream");
  shoot<DrawguessPage>(room, QStringLiteral("drawguess_guesser"), guesser);
  QJsonObject spectator = guesser;
  spectator.insert("players", QJsonArray{"bob", "cem"});
  shoot<DrawguessPage>(room, QStringLiteral("drawguess_spectator"), spectator);
  QJsonObject pick = base;
  pick.insert("phase", "pick");
  pick.insert("drawer", "alice");
  pick.insert("strokes", QJsonArray{});
  pick.insert("choices", QJsonArray{"cat", "rainbow", "teddy bear"});
  shoot<DrawguessPage>(room, QStringLiteral("drawguess_pick"), pick);
  QJsonObject reveal = guesser;
  reveal.insert("phase", "reveal");
  reveal.insert("revealedWord", "ice cream");
  reveal.insert("winner", "cem");
  shoot<DrawguessPage>(room, QStringLiteral("drawguess_reveal"), reveal);
  QJsonObject done = base;
  done.insert("phase", "done");
  shoot<DrawguessPage>(room, QStringLiteral("drawguess_done"), done);
}

TEST_F(DrawingShotsTest, CamouflageBodies) {
  testing::FakeGateway room{service, QStringLiteral("/kamuflaj/ws")};
  const QJsonObject base{{"players", QJsonArray{"alice", "bob", "cem"}}, {"round", 1}, {"totalRounds", 3},
                         {"bgs", QJsonArray{2, 4, 5}}, {"deadlineMs", clock().nowMs() + 60'000},
                         {"scores", QJsonObject{{"alice", 2}, {"bob", 1}, {"cem", 0}}}};
  QJsonObject paint = base;
  paint.insert("phase", "paint");
  paint.insert("ready", QJsonArray{"bob"});
  paint.insert("myStrokes", shotStrokes(4, 2));
  shoot<KamuflajPage>(room, QStringLiteral("kamuflaj_paint"), paint);
  QJsonObject spectator = paint;
  spectator.insert("players", QJsonArray{"bob", "cem"});
  shoot<KamuflajPage>(room, QStringLiteral("kamuflaj_spectator"), spectator);
  QJsonObject vote = base;
  vote.insert("phase", "vote");
  vote.insert("voted", QJsonArray{"cem"});
  vote.insert("subs", QJsonObject{{"alice", shotStrokes(3, 3)}, {"bob", shotStrokes(4, 4)}, {"cem", shotStrokes(2, 5)}});
  shoot<KamuflajPage>(room, QStringLiteral("kamuflaj_vote"), vote);
  QJsonObject reveal = vote;
  reveal.insert("phase", "reveal");
  reveal.insert("results", QJsonObject{{"alice", 1}, {"bob", 2}});
  shoot<KamuflajPage>(room, QStringLiteral("kamuflaj_reveal"), reveal);
}

TEST_F(DrawingShotsTest, TelephoneBodies) {
  testing::FakeGateway room{service, QStringLiteral("/bozuktelefon/ws")};
  const QJsonObject base{{"players", QJsonArray{"alice", "bob", "cem"}}, {"totalRounds", 3},
                         {"deadlineMs", clock().nowMs() + 50'000}, {"submitted", QJsonArray{"cem"}}};
  QJsonObject write = base;
  write.insert("phase", "play");
  write.insert("round", 0);
  write.insert("myKind", "t");
  shoot<BozuktelefonPage>(room, QStringLiteral("telephone_write"), write);
  QJsonObject draw = base;
  draw.insert("phase", "play");
  draw.insert("round", 1);
  draw.insert("myKind", "d");
  draw.insert("myFrame", QJsonObject{{"k", "t"}, {"x", "a penguin riding a bicycle over the bridge"}});
  shoot<BozuktelefonPage>(room, QStringLiteral("telephone_draw"), draw);
  QJsonObject describe = base;
  describe.insert("phase", "play");
  describe.insert("round", 2);
  describe.insert("myKind", "t");
  describe.insert("myFrame", QJsonObject{{"k", "d"}, {"s", QJsonArray{shotStrokes(3, 6).at(0), shotStrokes(3, 6).at(1)}}});
  shoot<BozuktelefonPage>(room, QStringLiteral("telephone_describe"), describe);
  QJsonObject reveal = base;
  reveal.insert("phase", "reveal");
  reveal.insert("round", 3);
  reveal.insert("revealBook", 1);
  reveal.insert("revealStep", 2);
  reveal.insert("rb", QJsonArray{QJsonObject{{"k", "t"}, {"x", "a dragon eating pizza"}},
                                 QJsonObject{{"k", "d"}, {"s", QJsonArray{shotStrokes(2, 7).at(0)}}},
                                 QJsonObject{{"k", "t"}, {"x", ""}}});
  shoot<BozuktelefonPage>(room, QStringLiteral("telephone_reveal"), reveal);
  QJsonObject vote = base;
  vote.insert("phase", "vote");
  vote.insert("round", 3);
  vote.insert("voted", QJsonArray{"bob"});
  vote.insert("myVote", "bob");
  vote.insert("firsts", QJsonArray{"a cat on a bridge", "a dragon eating pizza", ""});
  shoot<BozuktelefonPage>(room, QStringLiteral("telephone_vote"), vote);
  QJsonObject done = vote;
  done.insert("phase", "done");
  done.insert("results", QJsonObject{{"bob", 2}, {"alice", 1}});
  shoot<BozuktelefonPage>(room, QStringLiteral("telephone_done"), done);
}

TEST_F(DrawingShotsTest, TheSixBackgroundsNarrowAndWide) {
  QStringList paths;
  for (const int width : {160, 460}) {
    paths += testing::saveShots({QStringLiteral("kamuflaj_backgrounds_%1").arg(width),
                                 [&](QWidget* host) {
                                   auto* grid = new QWidget(host);
                                   grid->setStyleSheet(QStringLiteral("background:#1E1F22;"));
                                   auto* flow = new CenteredFlowLayout(8, grid);
                                   for (qint64 bg = 0; bg < 6; ++bg) {
                                     auto* board = new KamBoard(kamBackgroundFor(bg), width, grid);
                                     board->setFixedSize(width, width * 3 / 4);
                                     flow->addWidget(board);
                                   }
                                   return grid;
                                 },
                                 {QSize(width * 3 + 40, width * 3 / 2 + 40)},
                                 {}});
  }
  testing::expectShots(paths, 2);
}

}  // namespace
}  // namespace tavrune
