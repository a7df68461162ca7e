#include "shared/theme/brand.h"
#include "shared/widgets/branding/bolderix_wordmark.h"
#include "shared/widgets/branding/home_brand_mark.h"
#include "shared/widgets/branding/tavrune_logo.h"
#include "shared/widgets/branding/tavrune_mark.h"
#include "shared/widgets/ui_test_fixture.h"
#include <QVBoxLayout>
#include <QHBoxLayout>
#include "shared/theme/theme.h"
#include "shared/view_shots.h"

#include <functional>
#include <QEvent>
#include <QImage>
#include <QPainter>

using namespace tavrune;
using tavrune::testing::UiTest;

namespace {

class BrandMarksTest : public UiTest {
 protected:
  // The mark moves only in the active window.
  void activate(QWidget* w) {
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  void SetUp() override {
    UiTest::SetUp();
    activate(window());
  }
};

// Counts the paints a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Pure colours only: antialiased edges are left out of the checks.
QRgb at(const QImage& image, qreal fx, qreal fy) {
  return image.pixel(qRound(fx * (image.width() - 1)), qRound(fy * (image.height() - 1)));
}

}  // namespace

TEST_F(BrandMarksTest, MarkPaintsDiscRingAndBars) {
  setAccent(QColor::fromRgba(0xFF5865F2));
  QImage image(200, 200, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  paintTavruneMark(p, image.size());
  p.end();
  EXPECT_EQ(at(image, 0.5, 0.5), 0xFFD99A30u) << "gold centre bar";
  EXPECT_EQ(at(image, 0.5 - 0.135, 0.5), 0xFF5865F2u) << "left accent bar";
  EXPECT_EQ(at(image, 0.5 + 0.135, 0.5), 0xFF5865F2u) << "right accent bar";
  EXPECT_EQ(at(image, 0.5 + 0.40, 0.5), 0xFF5865F2u) << "ring";
  EXPECT_EQ(at(image, 0.5 + 0.45, 0.5), 0xFFFFFFFFu) << "white rim outside the ring";
  EXPECT_EQ(at(image, 0.5 + 0.30, 0.5), 0xFFFFFFFFu) << "white inside the ring";
  EXPECT_EQ(qAlpha(at(image, 0.02, 0.02)), 0) << "nothing outside the disc";
}

TEST_F(BrandMarksTest, LogoAndHomeMarkHoldTheirParts) {
  TavruneLogo logo(window());
  logo.show();
  ASSERT_NE(logo.findChild<QWidget*>("tavruneMark"), nullptr);
  EXPECT_EQ(logo.findChild<QWidget*>("tavruneMark")->size(), QSize(92, 92));
  ASSERT_NE(logo.findChild<QWidget*>("productName"), nullptr);

  HomeBrandMark home(window());
  home.show();
  EXPECT_EQ(home.findChild<QWidget*>("tavruneMark")->size(), QSize(26, 26));
  ASSERT_NE(home.wordmark(), nullptr);
  EXPECT_FALSE(home.wordmark()->large());
}

TEST_F(BrandMarksTest, WordmarkStrikesFadesAndPausesOnTheClock) {
  BolderixWordmark mark(true, window());
  mark.show();
  EXPECT_FALSE(mark.running());
  EXPECT_DOUBLE_EQ(mark.runeAlpha(), 1);
  QApplication::processEvents();  // the loop starts after the first frame
  ASSERT_TRUE(mark.running());
  const BoltShape first = mark.bolt();
  EXPECT_FALSE(first.main.isEmpty());

  advance(80);  // inside the first flash
  EXPECT_GT(mark.boltIntensity(), 0.02);
  advance(2540);  // past the end of the cycle
  EXPECT_NEAR(mark.runeAlpha(), 0.32, 1e-6);
  EXPECT_DOUBLE_EQ(mark.boltIntensity(), 0);
  EXPECT_TRUE(mark.darkPausePending());

  advance(400);  // the dark pause is at least 520 ms
  EXPECT_NEAR(mark.runeAlpha(), 0.32, 1e-6);
  advance(1100);  // and at most 1419 ms
  EXPECT_FALSE(mark.darkPausePending());
  EXPECT_LT(mark.cycleValue(), 1) << "the next strike runs";
  EXPECT_NE(mark.bolt().main, first.main) << "a new bolt for every strike";
}

TEST_F(BrandMarksTest, WordmarkStaysStillWhenThePlatformAsksForNoAnimation) {
  setPlatformDisablesAnimations(true);
  AppSettings::reduceMotion = false;
  BolderixWordmark mark(false, window());
  mark.show();
  QApplication::processEvents();
  advance(5000);
  EXPECT_FALSE(mark.running());
  EXPECT_DOUBLE_EQ(mark.runeAlpha(), 1);
  EXPECT_DOUBLE_EQ(mark.boltIntensity(), 0);
  EXPECT_TRUE(mark.bolt().main.isEmpty());
}

TEST_F(BrandMarksTest, TheAppsReduceMotionSettingKeepsTheWordmarkStill) {
  AppSettings::reduceMotion = true;
  BolderixWordmark mark(false, window());
  mark.show();
  QApplication::processEvents();
  advance(5000);
  EXPECT_FALSE(mark.running());
  EXPECT_DOUBLE_EQ(mark.runeAlpha(), 1);
  EXPECT_EQ(clock().activeTimers(), 0);
  // Turned off, the mark starts the next time it is shown.
  AppSettings::reduceMotion = false;
  mark.hide();
  mark.show();
  QApplication::processEvents();
  EXPECT_TRUE(mark.running());
  // Turned on while it runs, the mark stops at the end of its cycle.
  AppSettings::reduceMotion = true;
  advance(5000);
  EXPECT_FALSE(mark.running());
  EXPECT_DOUBLE_EQ(mark.runeAlpha(), 1);
  EXPECT_EQ(clock().activeTimers(), 0);
}

TEST_F(BrandMarksTest, WordmarkFramesRunOnlyWhileSomethingMoves) {
  auto* sibling = new QWidget(window());
  sibling->setGeometry(300, 300, 100, 100);
  sibling->show();
  BolderixWordmark mark(true, window());
  mark.move(10, 10);
  mark.show();
  QApplication::processEvents();
  ASSERT_TRUE(mark.running());
  PaintCounter siblingPaints;
  sibling->installEventFilter(&siblingPaints);
  QApplication::processEvents();
  siblingPaints.paints = 0;
  const qint64 start = clock().nowMs();
  const WordmarkMetrics m = WordmarkMetrics::forSize(true);
  advance(m.strikeInMs + 20);
  EXPECT_DOUBLE_EQ(mark.boltIntensity(), 0);
  // While the rune holds nothing is due before the fade begins.
  EXPECT_EQ(clock().nextDueMs(), start + m.strikeInMs + m.holdMs);
  advance(m.holdMs + m.fadeOutMs);
  EXPECT_TRUE(mark.darkPausePending());
  EXPECT_EQ(siblingPaints.paints, 0) << "a frame repaints the mark's rectangle only";
  // The blurred shadow was made once, however many frames were painted.
  mark.grab();
  EXPECT_EQ(mark.shadowRenders(), 1);
}

// The fade is paced by what shows: a frame per visible step of the rune's
// opacity, fewer than a fixed rate would take, and none of the steps large.
TEST_F(BrandMarksTest, WordmarkFadeFramesFollowTheRunesSteps) {
  BolderixWordmark mark(true, window());
  mark.show();
  QApplication::processEvents();
  ASSERT_TRUE(mark.running());
  const WordmarkMetrics m = WordmarkMetrics::forSize(true);
  advance(m.strikeInMs + m.holdMs);
  qreal last = mark.runeAlpha();
  int frames = 0;
  qreal largestStep = 0;
  for (int ms = 0; ms < m.fadeOutMs + 10 && !mark.darkPausePending(); ms += 5) {
    advance(5);
    if (mark.runeAlpha() != last) {
      ++frames;
      largestStep = std::max(largestStep, std::abs(mark.runeAlpha() - last));
      last = mark.runeAlpha();
    }
  }
  EXPECT_TRUE(mark.darkPausePending());
  EXPECT_NEAR(last, 0.32, 1e-9);
  EXPECT_LE(frames, 15) << "a frame every 50 ms would be 18";
  EXPECT_GE(frames, 10);
  EXPECT_LE(largestStep, BolderixWordmark::kFadeAlphaStep + 0.02);
}

TEST_F(BrandMarksTest, WordmarkRestsWithNoTimerWhileItsWindowIsHiddenMinimisedOrInactive) {
  BolderixWordmark mark(false, window());
  mark.show();
  QApplication::processEvents();
  ASSERT_TRUE(mark.running());
  advance(100);
  QWidget other;
  struct Step {
    const char* name;
    std::function<void()> leave;
  };
  const QList<Step> steps{
      {"hidden", [&] { window()->hide(); }},
      {"minimised", [&] { window()->showMinimized(); }},
      {"another window active", [&] { activate(&other); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.leave();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(mark.paused());
    EXPECT_EQ(clock().activeTimers(), 0);
    advance(10'000);
    EXPECT_EQ(clock().activeTimers(), 0);
    other.hide();
    window()->showNormal();
    activate(window());
    QApplication::processEvents();
    EXPECT_FALSE(mark.paused());
    EXPECT_GT(clock().activeTimers(), 0) << "a strike runs again";
    EXPECT_LT(mark.cycleValue(), 1);
  }
}

TEST_F(BrandMarksTest, WordmarkStopsItsTimersWithTheView) {
  auto* mark = new BolderixWordmark(true, window());
  mark->show();
  QApplication::processEvents();
  advance(3000);
  ASSERT_TRUE(mark->darkPausePending());
  EXPECT_GT(clock().activeTimers(), 0);
  delete mark;
  EXPECT_EQ(clock().activeTimers(), 0);
}

TEST_F(BrandMarksTest, Shots) {
  using namespace tavrune::testing;
  if (!shotsWanted()) GTEST_SKIP() << "set TAVRUNE_SHOTS_DIR to render";
  // The logo over the page; the header mark on the app bar it sits in; the
  // large wordmark caught during its strike.
  expectShots(saveShots({"brand_marks", [](QWidget* host) {
                           auto* column = new QVBoxLayout(host);
                           column->setContentsMargins(24, 24, 24, 24);
                           column->setSpacing(18);
                           column->addWidget(new TavruneLogo, 0, Qt::AlignHCenter);
                           auto* bar = new QWidget;
                           bar->setAutoFillBackground(true);
                           QPalette p = bar->palette();
                           p.setColor(QPalette::Window, currentTheme().appBarBackground);
                           bar->setPalette(p);
                           auto* row = new QHBoxLayout(bar);
                           row->setContentsMargins(0, 8, 0, 8);
                           row->addWidget(new HomeBrandMark);
                           row->addStretch(1);
                           column->addWidget(bar);
                           auto* dark = new QWidget;
                           dark->setAutoFillBackground(true);
                           p.setColor(QPalette::Window, QColor::fromRgba(brand::kDarkAppBar));
                           dark->setPalette(p);
                           auto* strip = new QHBoxLayout(dark);
                           strip->addWidget(new BolderixWordmark(true), 0, Qt::AlignCenter);
                           column->addWidget(dark);
                           return host;
                         },
                         {QSize(420, 330)},
                         [this] { advance(120); }}));
}
