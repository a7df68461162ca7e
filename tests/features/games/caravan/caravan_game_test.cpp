// The caravan game view's steps: walking from the keys and the stick, the
// fixed step that keeps walls solid however long a frame, the smoothing of
// the other players, and the keys on the engine.
#include "features/games/caravan/presentation/caravan_game.h"

#include "core/time/clock.h"
#include "features/games/caravan/domain/caravan_motion.h"
#include "features/games/caravan/presentation/controllers/caravan_controller.h"
#include "shared/game_engine/game_engine_view.h"
#include "support/fake_service.h"
#include "support/voice_session_as.h"

#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrune {
namespace {

// Two plain suites check the motion functions by number, then a fixture drives a real controller
// and game view. State comes in as raw snapshot frames handed to the controller's socket, and keys
// come in as Qt events sent to a GameEngineView. Time moves only through the argument of update()
// or through the virtual clock, so positions can be checked exactly. Where the own player acts, a
// lobby snapshot goes before the play snapshot, and a position set by hand comes after both.
TEST(CaravanMotionTest, SmoothingLeavesTheRightShareOfTheGapForAnyFrame) {
  // The share left decays exponentially: 0.9260035 multiplied by itself 15 times is 0.31564, so
  // fifteen frames of 1/60 s leave the same gap as one frame of 0.25 s.
  EXPECT_NEAR(cvSmoothingLeft(1.0 / 60), 0.9260035, 1e-7);
  EXPECT_NEAR(cvSmoothingLeft(0.25), 0.3156383, 1e-7);
  // Long frames shrink the gap and never overshoot it.
  for (double dt : {1.0, 2.0, 3.0, 10.0}) {
    EXPECT_GT(cvSmoothingLeft(dt), 0) << dt;
    EXPECT_LT(cvSmoothingLeft(dt), 0.01) << dt;
  }
}

TEST(CaravanMotionTest, KeysBeforeTheStickAndADeadZone) {
  struct Case {
    double kx, ky, jx, jy;
    bool walks;
    int dir;
    const char* what;
  };
  // Facing is 0 down, 1 left, 2 right and 3 up, with y growing downwards, so W is ky = -1. The
  // facing of a row that does not walk is not checked.
  const Case cases[] = {
      {0, 0, 0.15, 0, false, 0, "0.15 on the stick is the dead zone"},
      {0, 0, 0.16, 0, true, 2, "0.16 walks at full speed"},
      {0, 0, -0.5, 0.2, true, 1, "stick left"},
      {1, -1, 0, 0, true, 2, "W and D: a diagonal faces sideways"},
      {0, 1, 1, 0, true, 0, "the keys win over the stick"},
      {0, -1, 0, 0, true, 3, "up"},
  };
  for (const Case& c : cases) {
    const CvWalk w = cvWalkOf(c.kx, c.ky, c.jx, c.jy);
    EXPECT_EQ(w.walks, c.walks) << c.what;
    if (c.walks) {
      EXPECT_EQ(w.dir, c.dir) << c.what;
      // The direction has length 1 even on a diagonal or a half-pushed stick, so neither changes
      // the walking speed.
      EXPECT_NEAR(std::hypot(w.direction.x, w.direction.y), 1.0, 1e-12) << c.what;
    }
  }
  EXPECT_EQ(caravanKeyLabel("use"), QStringLiteral("E"));
  EXPECT_FALSE(caravanKeyLabel("hop").has_value());
  EXPECT_EQ(caravanActionOfKey(Qt::Key_X), QStringLiteral("sabotage"));
}

class CaravanGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    voice = testing::voiceSessionAs(service, QStringLiteral("ann"));
    controller = std::make_unique<CaravanController>(*voice, "vc", [] { return std::optional<QString>("t"); });
    game = std::make_unique<CaravanGame>(*controller);
    CaravanMap::setActive(CaravanMapData::camp());
  }
  // The game is built on the controller, so it goes first.
  void TearDown() override {
    game.reset();
    controller.reset();
  }
  // A snapshot as the service writes it, through the socket's own frame handler.
  void snap(const QString& phase, const QString& players) {
    controller->socket().handleFrame(
        QStringLiteral(R"({"t":"snap","phase":"%1","alive":["ann","bob"],"players":[%2]})").arg(phase, players));
  }

  ScopedVirtualClock clock;
  testing::FakeService service;
  std::unique_ptr<VoiceSession> voice;
  std::unique_ptr<CaravanController> controller;
  std::unique_ptr<CaravanGame> game;
};

TEST_F(CaravanGameTest, ARemoteJumpIsDrawnTheSameShareShortWhateverTheFrameRate) {
  snap("play", R"({"id":"bob","x":100,"y":100})");
  game->update(1.0 / 60);
  snap("play", R"({"id":"bob","x":200,"y":100})");
  for (double dt : {1.0 / 30, 1.0 / 60, 1.0 / 144}) {
    CaravanGame g(*controller);
    snap("play", R"({"id":"bob","x":100,"y":100})");
    // The first update has to put bob straight at 100, or the gap measured below would not start
    // at 100 units.
    g.update(dt);
    snap("play", R"({"id":"bob","x":200,"y":100})");
    // The quarter second is cut into whole frames, 15 at 60 Hz and 36 at 144 Hz, and each is 0.25
    // / frames long, so rounding the count never changes the total time.
    const int frames = static_cast<int>(std::lround(0.25 / dt));
    for (int i = 0; i < frames; ++i) g.update(0.25 / frames);
    EXPECT_NEAR(200 - g.smoothed().value("bob").x, 31.56, 0.01) << dt;
  }
  // A two-second stall glides, it does not fling.
  CaravanGame stalled(*controller);
  snap("play", R"({"id":"bob","x":100,"y":100})");
  stalled.update(1.0 / 60);
  snap("play", R"({"id":"bob","x":200,"y":100})");
  stalled.update(2.0);
  EXPECT_GE(stalled.smoothed().value("bob").x, 100);
  EXPECT_LE(stalled.smoothed().value("bob").x, 200);
  snap("play", "");
  stalled.update(1.0 / 60);
  EXPECT_TRUE(stalled.smoothed().isEmpty()) << "a player gone from the snapshot is dropped";
}

TEST_F(CaravanGameTest, ALongFrameDoesNotCarryThePlayerThroughAWall) {
  snap("lobby", "");
  snap("play", R"({"id":"ann","x":1200,"y":1000})");
  // West of the north-west room's 40-unit wall (574..666 with the radius).
  controller->myPos = {560, 450};
  // Never shown, so no frame timer: the next frame comes 400 ms later, in one.
  GameEngineView view(*game);
  QKeyEvent d(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, QStringLiteral("d"));
  QApplication::sendEvent(&view, &d);
  view.frame();
  clock->advance(400);
  view.frame();
  EXPECT_LT(controller->myPos.x, 574) << "five steps at most, each one tested";
  EXPECT_GT(controller->myPos.x, 560);
  EXPECT_TRUE(controller->moving);
  EXPECT_EQ(controller->myDir, 2);
}

TEST_F(CaravanGameTest, KeysHoldThroughRepeatsAndLetGoOnFocusLoss) {
  snap("lobby", "");
  snap("play", R"({"id":"ann","x":1200,"y":1000})");
  QStringList actions;
  game->onAction = [&](const QString& a) { actions.append(a); };
  GameEngineView view(*game);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
  // The last argument marks an auto-repeat. Some platforms send a release and a press for each
  // repeat, so both are played while the key stays down.
  QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"), true);
  QKeyEvent repeatDown(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"), true);
  QApplication::sendEvent(&view, &down);
  QApplication::sendEvent(&view, &repeatUp);
  QApplication::sendEvent(&view, &repeatDown);
  EXPECT_EQ(actions, QStringList{"use"}) << "a repeat opens nothing again";
  EXPECT_TRUE(view.heldKeys().contains(Qt::Key_E)) << "a repeat's release keeps the key held";
  // A Cyrillic letter on the W key's place walks up.
  QKeyEvent cyrillic(QEvent::KeyPress, 0x0426, Qt::NoModifier, 25, 0, 0, QString(QChar(0x0446)));
  QApplication::sendEvent(&view, &cyrillic);
#if !defined(Q_OS_WIN)
  EXPECT_TRUE(game->keysDown().contains(Qt::Key_W));
#endif
  // The view and the game each keep a set of held keys. The view clears its own on focus loss and
  // emits the signal; this connection is what clears the game's.
  QObject::connect(&view, &GameEngineView::keysReleased, [&] { game->releaseKeys(); });
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(&view, &out);
  EXPECT_TRUE(view.heldKeys().isEmpty());
  EXPECT_TRUE(game->keysDown().isEmpty());
}

TEST_F(CaravanGameTest, NoFrameTimerRunsWhileTheViewIsHidden) {
  GameEngineView view(*game);
  view.show();
  EXPECT_TRUE(view.frameTimerRunning());
  view.hide();
  EXPECT_FALSE(view.frameTimerRunning());
}

}  // namespace
}  // namespace tavrune
