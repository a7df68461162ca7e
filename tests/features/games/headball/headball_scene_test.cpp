// The headball scene as it lands in a view: where the world sits, the kick's
// swing, and what the stadium shows at its landmarks.
#include "features/games/headball/presentation/headball_scene.h"

#include "features/games/headball/domain/headball_game.h"
#include "features/games/headball/domain/headball_match.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace tavrune;

namespace {

struct StillMatch final : HeadballMatch {
  HbState state;
  int seat = -1;
  const HbState& hbState() const override { return state; }
  int myIndex() const override { return seat; }
  void setMove(int) override {}
  void jump() override {}
  void kick() override {}
};

// The scene for `state` in a view of `size` (1400 x 720: s 0.96, world
// (0, 0) at (28, 52.8)), seen by `seat`, whose kick starts first when `kick`.
QImage sceneOf(const HbState& state, QSize size = QSize(1400, 720), int seat = -1, bool kick = false) {
  StillMatch match;
  match.state = state;
  match.seat = seat;
  HeadballGame game(match, 1);
  if (kick) game.requestKick();
  // A short first step: a kick is still at its start.
  game.update(0.001);
  HeadballScene scene;
  QImage out(size, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::black);
  QPainter p(&out);
  scene.paint(p, game, out.size());
  p.end();
  return out;
}

QPoint viewOf(QPointF world, QSize size = QSize(1400, 720)) {
  const HeadballFit fit = headballFit(size.width(), size.height());
  return (fit.offset + world * fit.scale).toPoint();
}

QColor at(const QImage& image, QPointF world) { return image.pixelColor(viewOf(world)); }

int lightness(const QColor& c) { return c.red() + c.green() + c.blue(); }

HbState frame(bool freeze) {
  HbState s;
  s.phase = QStringLiteral("play");
  s.freeze = freeze;
  return s;
}

}  // namespace

TEST(HeadballScene, TheWorldIsFittedAtNinetySixPercentWithItsBandCentred) {
  const struct {
    double w, h;
    double scale, offsetX, offsetY;
  } cases[] = {
      {1400, 720, 0.96, 28, 52.8},
      {2000, 720, 0.96, 328, 52.8},                      // height-limited: side margins
      {1600, 900, 0.96 * 1600 / 1400, 32, 98.914285714},  // width-limited
  };
  for (const auto& c : cases) {
    const HeadballFit fit = headballFit(c.w, c.h);
    EXPECT_NEAR(fit.scale, c.scale, 1e-9) << c.w << "x" << c.h;
    EXPECT_NEAR(fit.offset.x(), c.offsetX, 1e-6) << c.w << "x" << c.h;
    EXPECT_NEAR(fit.offset.y(), c.offsetY, 1e-6) << c.w << "x" << c.h;
    // World (700, 320) lands on the view's centre.
    EXPECT_NEAR(fit.offset.x() + 700 * fit.scale, c.w / 2, 1e-6);
    EXPECT_NEAR(fit.offset.y() + 320 * fit.scale, c.h / 2, 1e-6);
  }
}

TEST(HeadballScene, TheSwingEasesOutAlongItsCurve) {
  const struct {
    double t, eased;
  } cases[] = {{0, 0}, {0.1, 0.160572}, {0.25, 0.378138}, {0.5, 0.684643}, {0.75, 0.906535}, {1, 1}};
  for (const auto& c : cases) EXPECT_NEAR(headballSwingEase(c.t), c.eased, 2e-3) << c.t;
}

TEST(HeadballScene, TheKickOffWashPalesTheStadiumButNotTheGoals) {
  const QImage still = sceneOf(frame(false));
  const QImage frozen = sceneOf(frame(true));
  // The stands and the concourse take the wash.
  for (const QPointF stand : {QPointF(700, 560), QPointF(400, 150), QPointF(900, 680)}) {
    EXPECT_GT(lightness(at(frozen, stand)), lightness(at(still, stand)) + 6) << stand.x() << "," << stand.y();
  }
  // The posts and crossbars lie over it, as they are.
  for (const QPointF goal : {QPointF(5, 450), QPointF(1396, 450), QPointF(48, 296), QPointF(1352, 296)}) {
    EXPECT_EQ(at(frozen, goal).rgb(), at(still, goal).rgb()) << goal.x() << "," << goal.y();
  }
  // Outside the play phase a freeze washes nothing.
  HbState lobby = frame(true);
  lobby.phase = QStringLiteral("end");
  EXPECT_TRUE(sceneOf(lobby) == still);
}

TEST(HeadballScene, TheStadiumHasItsTunnelsAndTheCentreSpot) {
  const QImage still = sceneOf(frame(false));
  // A tunnel mouth is near black against the concourse wall beside it.
  for (const double x : {180.0, 1220.0}) {
    EXPECT_LT(lightness(at(still, QPointF(x, 585))), lightness(at(still, QPointF(x + 60, 585))) - 20) << x;
    // Its top is arched: the corner above the arch shows the wall.
    EXPECT_GT(lightness(at(still, QPointF(x - 40, 539))), lightness(at(still, QPointF(x, 545))) + 10) << x;
  }
  // The spot on the halfway line is brighter than the grass beside it.
  EXPECT_GT(lightness(at(still, QPointF(704, 690))), lightness(at(still, QPointF(716, 690))) + 20);
}

// At the start of a kick the boot is turned back behind the standing leg,
// the other leg stands, and the flash lights the foot.
TEST(HeadballScene, AKickStartsWithTheBootBehindAndTheFlashOnIt) {
  HbState s = frame(false);
  s.players = {HbPlayer{QStringLiteral("me"), 400, 600, 1, false}};
  s.ballX = 900;
  s.ballY = 600;
  const QSize tall(1400, 900);  // the whole world height shows
  const QImage standing = sceneOf(s, tall, 0, false);
  const QImage kicking = sceneOf(s, tall, 0, true);
  if (!qEnvironmentVariableIsEmpty("TAVRUNE_SHOTS_DIR"))
    kicking.save(qEnvironmentVariable("TAVRUNE_SHOTS_DIR") + QStringLiteral("/headball_kick.png"));
  // The foot: 54 from the hip (70 below the head) at 0.95 rad behind the
  // vertical; the flash (radius 6, opacity 0.44) whitens it.
  const QPointF foot(400 - 54 * std::sin(0.95), 600 + 70 + 54 * std::cos(0.95));
  EXPECT_GT(lightness(kicking.pixelColor(viewOf(foot, tall))), lightness(standing.pixelColor(viewOf(foot, tall))) + 60);
  // The front boot (on the facing side) has left the ground; the back one stands.
  const QPointF frontBoot(400 + 16 + 5, 104);
  const QPointF backBoot(400 - 16 + 5, 104);
  EXPECT_NE(kicking.pixelColor(viewOf(frontBoot + QPointF(0, 600), tall)).rgb(),
            standing.pixelColor(viewOf(frontBoot + QPointF(0, 600), tall)).rgb());
  EXPECT_EQ(kicking.pixelColor(viewOf(backBoot + QPointF(0, 600), tall)).rgb(),
            standing.pixelColor(viewOf(backBoot + QPointF(0, 600), tall)).rgb());
}
