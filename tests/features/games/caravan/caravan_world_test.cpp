// The caravan world view: the camera, the world picture and when it is
// painted anew, the fog of sight, the avatars' colours and the kill
// animation, checked on the pixels drawn. With TAVRUNE_SHOTS_DIR set the
// frames are also written there to be looked at.
#include "features/games/caravan/presentation/caravan_game.h"

#include "core/time/clock.h"
#include "features/games/caravan/domain/caravan_map.h"
#include "features/games/caravan/presentation/controllers/caravan_controller.h"
#include "features/games/caravan/presentation/world/caravan_camera.h"
#include "features/games/caravan/presentation/world/caravan_characters.h"
#include "features/games/caravan/presentation/world/caravan_props.h"
#include "features/games/caravan/presentation/world/caravan_world_painting.h"
#include "support/caravan_room.h"
#include "support/fake_service.h"
#include "support/voice_session_as.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace tavrune {
namespace {

void saveShot(const QImage& image, const QString& name) {
  const QString dir = qEnvironmentVariable("TAVRUNE_SHOTS_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  image.save(dir + QStringLiteral("/caravan_") + name + QStringLiteral(".png"));
}

// Each channel within `tolerance` of the expected colour.
::testing::AssertionResult near(QRgb got, QRgb want, int tolerance) {
  const int d = std::max({std::abs(qRed(got) - qRed(want)), std::abs(qGreen(got) - qGreen(want)),
                          std::abs(qBlue(got) - qBlue(want))});
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << QColor(got).name().toStdString() << " is not "
                                       << QColor(want).name().toStdString() << " within " << tolerance;
}

TEST(CaravanCameraTest, FollowsThePlayerAndStopsAtTheWorldsEdges) {
  struct Case {
    double w, h, mx, my, dx, dy;
    const char* what;
  };
  const Case cases[] = {
      {1280, 720, 30, 30, 0, 0, "near the top-left corner the world starts at the view's corner"},
      {1280, 720, 1200, 800, 640 - 1200, 360 - 800, "in the middle the player is in the middle"},
      {1280, 720, 2390, 1590, 1280 - 2400, 720 - 1600, "at the far corner the world ends at the view's edge"},
      {3000, 1000, 2000, 800, 0, 500 - 800, "wider than the world: x stays 0, y follows"},
      {3000, 1000, 2000, 1590, 0, 1000 - 1600, "and y stops at the bottom"},
      {5000, 1000, 2000, 30, 0, 0, "wider than twice the world: still 0"},
      {1400, 4000, 1200, 800, 700 - 1200, 0, "taller than twice the world: y is 0"},
  };
  for (const Case& c : cases) {
    const CvVec o = cvCameraOffset(QSizeF(c.w, c.h), {c.mx, c.my});
    EXPECT_DOUBLE_EQ(o.x, c.dx) << c.what;
    EXPECT_DOUBLE_EQ(o.y, c.dy) << c.what;
  }
}

TEST(CaravanCameraTest, AKillNearbyShakesForUnderHalfASecond) {
  const qint64 now = 1'000'000;
  const CvVec me{1000, 1000};
  const auto shakes = [&](const QList<CvKillFx>& fx) {
    const CvVec s = cvKillShake(fx, me, now, 0.01);
    return s.x != 0 || s.y != 0;
  };
  EXPECT_TRUE(shakes({{{1400, 1000}, "v", now - 100}})) << "exactly 400 away";
  EXPECT_FALSE(shakes({{{1400.5, 1000}, "v", now - 100}}));
  EXPECT_FALSE(shakes({{{1000, 1000}, "v", now - 460}})) << "over 0.45 s old";
  // Of two kills the older decides.
  const CvVec both = cvKillShake({{{1000, 1000}, "v", now - 400}, {{1000, 1000}, "w", now}}, me, now, 0.01);
  const CvVec older = cvKillShake({{{1000, 1000}, "v", now - 400}}, me, now, 0.01);
  EXPECT_DOUBLE_EQ(both.x, older.x);
  EXPECT_DOUBLE_EQ(both.y, older.y);
}

TEST(CaravanWorldLookTest, ColoursAndStripesAreTheSameOnEveryClient) {
  EXPECT_EQ(cvColorIndex("abc"), 4);
  EXPECT_EQ(cvColorIndex("ABC"), 8);
  EXPECT_EQ(cvColorIndex("a"), 7);
  EXPECT_EQ(cvColorIndex(""), 0);
  EXPECT_EQ(cvColorFor("abc"), QColor(0xFFB05CE6));
  EXPECT_EQ(cvpaint::bazaarStripeFor(CvRect{1000, 500, 40, 200}), QColor(0xFF2F6B66));
  EXPECT_EQ(cvWalkPhase("ann"), cvWalkPhase(QStringLiteral("ann")));
  EXPECT_EQ(cvprops::rugTassels(74), 8);
  EXPECT_EQ(cvprops::rugTassels(11), 0);
  EXPECT_EQ(cvZoneLabelAt(40, 40), QStringLiteral("PAZAR"));
  EXPECT_EQ(cvZoneLabelAt(640, 300), QString()) << "a zone's right edge is outside it";
}

TEST(CaravanWorldLookTest, AFacingThePainterDoesNotKnowIsDrawnFacingDown) {
  CvCharacterPainter painter;
  const auto drawn = [&](int dir) {
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    CvAvatar avatar;
    avatar.at = {60, 70};
    avatar.id = QStringLiteral("ada");
    avatar.dir = dir;
    painter.drawAvatar(p, avatar, 0);
    return image;
  };
  const QImage down = drawn(0);
  for (const int dir : {1, 2, 3}) EXPECT_FALSE(drawn(dir) == down) << dir << " is drawn facing down";
  for (const int dir : {-1, 4, 7}) EXPECT_TRUE(drawn(dir) == down) << dir << " is not drawn facing down";
}

TEST(CaravanWorldLookTest, TheSameMapPaintsTheSameImage) {
  for (const CaravanMapData& map : {CaravanMapData::camp(), testing::caravanBazaarMap()}) {
    const QImage a = cvRecordWorld(map);
    const QImage b = cvRecordWorld(map);
    EXPECT_EQ(a, b) << map.id.toStdString();
    saveShot(a, QStringLiteral("world_") + map.id);
  }
}

TEST(CaravanWorldLookTest, AHugeWallFromTheServicePaintsAtOnce) {
  // Seams, courses and joints over a wall 10^12 long would be 10^10
  // strokes; only the part in the world is painted.
  int calls = 0;
  cvEachStep(-1e12, 110, 1e12, 0, 2400, [&](double, long long) { ++calls; });
  EXPECT_LE(calls, 24);
  EXPECT_GE(calls, 21);
  EXPECT_EQ(cvSaturatingInt(1e12), std::numeric_limits<int>::max());
  EXPECT_EQ(cvSaturatingInt(-1e12), std::numeric_limits<int>::min());
  const QList<CvRect> huge = {{300, 300, 1e12, 40}, {-1e12, 700, 2e12, 50}, {900, -1e12, 40, 2e12},
                              {1000, 500, 1e12, 1e12}};
  for (const QString& id : {QStringLiteral("camp"), QStringLiteral("bazaar"), QStringLiteral("oasis")}) {
    CaravanMapData map = CaravanMapData::camp();
    map.id = id;
    map.walls = huge;
    const QImage image = cvRecordWorld(map);
    EXPECT_FALSE(image.isNull()) << id.toStdString();
  }
}

class CaravanWorldViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CaravanMap::setActive(CaravanMapData::camp());
  }
  void TearDown() override {
    game.reset();
    controller.reset();
    CaravanMap::setActive(CaravanMapData::camp());
  }
  void as(const QString& user) {
    voice = testing::voiceSessionAs(service, user);
    controller = std::make_unique<CaravanController>(*voice, "vc", [] { return std::optional<QString>("t"); });
    game = std::make_unique<CaravanGame>(*controller);
  }
  void snap(const QString& json) { controller->socket().handleFrame(json); }
  QImage frame(QSize size = {1400, 900}) {
    game->update(0);  // the own player is drawn where the last step left it
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), game->backgroundColor());
    p.setRenderHint(QPainter::Antialiasing);
    game->render(p, QSizeF(size), 0);
    return image;
  }

  ScopedVirtualClock clock;
  testing::FakeService service;
  std::unique_ptr<VoiceSession> voice;
  std::unique_ptr<CaravanController> controller;
  std::unique_ptr<CaravanGame> game;
};

TEST_F(CaravanWorldViewTest, ACampMapWithMovedWallsIsPaintedWithThoseWalls) {
  as("ann");
  controller->myPos = {1200, 400};
  frame();
  const int first = game->world().recordings();
  const QImage before = game->world().worldImage();
  // The same map again (every snapshot carries it) is no new picture.
  CaravanMap::setActive(CaravanMapData::camp());
  frame();
  EXPECT_EQ(game->world().recordings(), first);
  CaravanMapData moved = CaravanMapData::camp();
  moved.walls.append(CvRect{1500, 300, 300, 40});
  CaravanMap::setActive(moved);
  frame();
  EXPECT_EQ(game->world().recordings(), first + 1) << "same id, other walls: painted anew";
  const QImage after = game->world().worldImage();
  EXPECT_NE(before.pixel(1650, 320), after.pixel(1650, 320));
  EXPECT_TRUE(near(after.pixel(1650, 330), 0xFF483C2F, 24)) << "stone wall colour where the new wall stands";
  EXPECT_TRUE(CaravanMap::blocked(1650, 320)) << "and collision uses the same walls";
}

TEST_F(CaravanWorldViewTest, TheFogClearsWithinSightAndDarkensBeyond) {
  as("ann");
  snap(R"({"t":"snap","phase":"meeting","alive":["ann"],"you":"crew","players":[{"id":"ann","x":1200,"y":400}]})");
  controller->myPos = {1200, 400};
  const QImage open = frame();
  snap(R"({"t":"snap","phase":"play","alive":["ann"],"you":"crew","players":[{"id":"ann","x":1200,"y":400}]})");
  controller->myPos = {1200, 400};
  const QImage fogged = frame();
  saveShot(fogged, "view_crew_1400");
  const double v = controller->visionRadius();
  ASSERT_DOUBLE_EQ(v, 460);
  // Near the world's top the camera stops: the avatar stands 400 down.
  const QPoint c(700, 400);
  // Between the warm light (0.6 v) and the edge of the clear circle (0.72 v).
  const QPoint inside = c + QPoint(static_cast<int>(0.66 * v), 0);
  EXPECT_EQ(fogged.pixel(inside), open.pixel(inside)) << "no darkness inside 0.72 v";
  for (const QPoint beyond : {c + QPoint(static_cast<int>(1.15 * v), 0), c + QPoint(380, -380)}) {
    const QRgb o = open.pixel(beyond);
    const QRgb want = qRgb(static_cast<int>(std::lround(qRed(o) * 0.04 + 0x06 * 0.96)),
                           static_cast<int>(std::lround(qGreen(o) * 0.04 + 0x09 * 0.96)),
                           static_cast<int>(std::lround(qBlue(o) * 0.04 + 0x10 * 0.96)));
    EXPECT_TRUE(near(fogged.pixel(beyond), want, 2)) << beyond.x() << "," << beyond.y();
  }
  // A dead viewer sees without fog.
  snap(R"({"t":"snap","phase":"play","alive":[],"you":"crew","players":[{"id":"ann","x":1200,"y":400}]})");
  const QImage ghost = frame();
  saveShot(ghost, "view_ghost_1400");
  EXPECT_FALSE(near(ghost.pixel(c + QPoint(static_cast<int>(1.15 * v), 0)),
                    fogged.pixel(c + QPoint(static_cast<int>(1.15 * v), 0)), 3));
}

TEST_F(CaravanWorldViewTest, TheOwnAvatarTakesTheColourOfTheIdTheServiceSends) {
  as("abc");
  snap(R"({"t":"snap","phase":"lobby","alive":["ABC"],"you":"crew","players":[{"id":"ABC","x":1200,"y":400}]})");
  EXPECT_EQ(controller->selfId(), QStringLiteral("ABC"));
  controller->myPos = {1200, 400};
  const QImage image = frame();
  saveShot(image, "own_case");
  // The body's middle tone, left of the buckle, above the belt.
  EXPECT_TRUE(near(image.pixel(700 - 10, 400 + 6), 0xFF9AA7B2, 12)) << "grey, as everyone else sees ABC";
}

TEST_F(CaravanWorldViewTest, VentHatchesShowOnlyToTraitorsAndTheLightsShrinkOnlyTheCrewsSight) {
  as("ann");
  const CvVent vent = CaravanMap::vents().first();
  const auto at = [&](const QString& you, const QString& alive, const QString& sabotage, QSize size) {
    snap(QStringLiteral(R"({"t":"snap","phase":"play","alive":[%2],"you":"%1","sabotage":%3,)"
                        R"("players":[{"id":"ann","x":%4,"y":%5}]})")
             .arg(you, alive, sabotage)
             .arg(vent.pos.x + 60)
             .arg(vent.pos.y));
    controller->myPos = {vent.pos.x + 60, vent.pos.y};
    return frame(size);
  };
  const QSize small(820, 560);
  const QImage crew = at("crew", R"("ann")", "null", small);
  const QImage traitor = at("traitor", R"("ann")", "null", small);
  const QImage deadCrew = at("crew", "", "null", small);
  const QImage deadTraitor = at("traitor", "", "null", small);
  saveShot(crew, "view_crew_820");
  saveShot(traitor, "view_traitor_820");
  const CvVec o = cvCameraOffset(QSizeF(small), controller->myPos);
  // The bottom of the hatch's metal ring handle.
  const QPoint lid(static_cast<int>(vent.pos.x + o.x), static_cast<int>(vent.pos.y + o.y + 14));
  EXPECT_FALSE(near(crew.pixel(lid), traitor.pixel(lid), 4)) << "a traitor sees the hatch";
  EXPECT_FALSE(near(deadCrew.pixel(lid), deadTraitor.pixel(lid), 4)) << "so does a dead one; dead crew do not";
  EXPECT_TRUE(near(deadTraitor.pixel(lid), 0xFF8A8F96, 24));
  const QImage dark = at("crew", R"("ann")", R"("lights")", QSize(1400, 900));
  EXPECT_DOUBLE_EQ(controller->visionRadius(), 460 * 0.42);
  saveShot(dark, "view_lights_1400");
}

TEST_F(CaravanWorldViewTest, NameTagsAreKeptOnlyForThePlayersOfTheLastSnapshot) {
  as("ann");
  snap(R"({"t":"snap","phase":"play","alive":["ann","bob","cem"],"you":"crew","players":[)"
       R"({"id":"ann","x":1200,"y":400},{"id":"bob","x":1250,"y":420},{"id":"cem","x":1150,"y":380}]})");
  // The first snapshot in play is a start: the own player is on the spawn.
  controller->myPos = {1200, 400};
  frame();
  EXPECT_EQ(game->world().tagCount(), 3);
  snap(R"({"t":"snap","phase":"play","alive":["ann","bob"],"you":"crew","players":[)"
       R"({"id":"ann","x":1200,"y":400},{"id":"bob","x":1250,"y":420}]})");
  frame();
  EXPECT_EQ(game->world().tagCount(), 2) << "cem left the snapshot";
}

TEST_F(CaravanWorldViewTest, AKillFadesOutAndIsGoneAfterItsTime) {
  CvCharacterPainter painter;
  const qint64 start = 2'000'000;  // even: the upper half flies right
  const auto draw = [&](double seconds) {
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    painter.drawKillFx(p, {{{200, 150}, "abc", start}}, start + static_cast<qint64>(seconds * 1000));
    return image;
  };
  for (const double t : {0.1, 0.3, 0.6, 1.0, 2.3}) saveShot(draw(t), QStringLiteral("kill_%1").arg(t));
  const QImage late = draw(2.3);
  // In the victim's frame (200, 132): the lower half at (0, 12), the pool
  // beside it at (22, 27).
  EXPECT_NEAR(qAlpha(late.pixel(200, 132 + 12)), 128, 3) << "the halves at alpha 0.5";
  EXPECT_NEAR(qAlpha(late.pixel(200 + 22, 132 + 27)), 64, 3) << "the pool at 0.25";
  const QImage gone = draw(2.7);
  bool empty = true;
  for (int y = 0; y < gone.height() && empty; ++y) {
    for (int x = 0; x < gone.width() && empty; ++x) empty = qAlpha(gone.pixel(x, y)) == 0;
  }
  EXPECT_TRUE(empty) << "2.7 s after the kill nothing is drawn";
}

}  // namespace
}  // namespace tavrune
