#include "shared/theme/brand.h"
#include "shared/widgets/branding/bolderix_wordmark.h"
#include "shared/widgets/branding/home_brand_mark.h"
#include "shared/widgets/branding/tavrune_logo.h"
#include "shared/widgets/branding/tavrune_mark.h"
#include "shared/widgets/paint_counter.h"
#include "shared/widgets/ui_test_fixture.h"
#include <QVBoxLayout>
#include <QHBoxLayout>
#include "shared/theme/theme.h"
#include "shared/view_shots.h"
#include "shared/drawing/image_difference.h"

#include <functional>
#include <QEvent>
#include <QBackingStore>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

using namespace tavrune;
using tavrune::testing::PaintCounter;
using tavrune::testing::UiTest;
using tavrune::testing::largestChannelDifference;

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

// A background that changes: a vertical gradient between two colours.
class GradedSurface : public QWidget {
 public:
  using QWidget::QWidget;
  QColor top = QColor(0x20, 0x40, 0x90);
  QColor bottom = QColor(0x90, 0x30, 0x20);

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(rect(), g);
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
  // While the rune holds nothing is due before the fade has dimmed it.
  EXPECT_GT(clock().nextDueMs(), start + m.strikeInMs + m.holdMs);
  EXPECT_LE(clock().nextDueMs(), start + m.strikeInMs + m.holdMs + BolderixWordmark::kFadeFrameMaxMs);
  advance(m.holdMs + m.fadeOutMs);
  EXPECT_TRUE(mark.darkPausePending());
  EXPECT_EQ(siblingPaints.paints, 0) << "a frame repaints the mark's rectangle only";
  // The blurred shadow was made once, however many frames were painted.
  mark.grab();
  EXPECT_EQ(mark.shadowRenders(), 1);
}

// A frame repaints the mark alone, opaque over a copy of what lies under it
// taken once, not per frame: nothing beneath it repaints.
TEST_F(BrandMarksTest, WordmarkFramesRepaintNothingBeneathTheMark) {
  auto* surface = new GradedSurface(window());
  surface->setGeometry(0, 0, 500, 160);
  surface->show();
  auto* mark = new BolderixWordmark(true, surface);
  mark->move(30, 40);
  mark->show();
  QApplication::processEvents();
  ASSERT_TRUE(mark->running());
  PaintCounter beneath;
  surface->installEventFilter(&beneath);
  window()->installEventFilter(&beneath);
  // The first frames settle the window and take the backdrop.
  QApplication::processEvents();
  advance(BolderixWordmark::kStrikeFrameMs);
  beneath.paints = 0;
  const int captures = mark->backdropCaptures();
  const int framesBefore = mark->framesPainted();
  const WordmarkMetrics m = WordmarkMetrics::forSize(true);
  for (int at = 0; at < m.visibleMs(); at += BolderixWordmark::kStrikeFrameMs) advance(BolderixWordmark::kStrikeFrameMs);
  EXPECT_GT(mark->framesPainted() - framesBefore, 10);
  EXPECT_EQ(beneath.paints, 0) << "a frame repaints the mark's rectangle only";
  EXPECT_EQ(mark->backdropCaptures(), captures) << "the backdrop is kept between frames";
}

// A frame goes straight into the window's backing store, with no paint
// event, and shows there what the mark's paint would: through the strike
// (the bolt over the rune) and the fade.
TEST_F(BrandMarksTest, WordmarkFramesInTheBackingStoreLookAsItsPaints) {
  auto* surface = new GradedSurface(window());
  surface->setGeometry(20, 30, 500, 160);
  surface->show();
  auto* mark = new BolderixWordmark(true, surface);
  mark->setGeometry(QRect(QPoint(30, 40), mark->sizeHint()));
  mark->show();
  QApplication::processEvents();
  ASSERT_TRUE(mark->running());
  const QRect place(mark->mapTo(window(), QPoint(0, 0)), mark->size());
  const WordmarkMetrics m = WordmarkMetrics::forSize(true);
  ASSERT_GT(m.visibleMs(), 0);
  // The first frame, as the window first shows, is a paint of the window.
  advance(5);
  PaintCounter paints;
  mark->installEventFilter(&paints);
  int framesSeen = mark->framesPainted();
  int compared = 0;
  qreal brightestBolt = 0;
  for (int ms = 0; ms < 5000 && !mark->darkPausePending(); ms += 5) {
    advance(5);
    if (mark->framesPainted() == framesSeen) continue;
    EXPECT_EQ(paints.paints, 0) << "the frame at " << ms << " ms needed no paint event";
    auto* store = static_cast<QImage*>(window()->backingStore()->paintDevice());
    const QImage onScreen = store->copy(place);
    const QImage painted = mark->grab().toImage().convertToFormat(onScreen.format());
    EXPECT_LE(largestChannelDifference(onScreen, painted), 1) << "the frame at " << ms << " ms";
    brightestBolt = std::max(brightestBolt, mark->boltIntensity());
    ++compared;
    paints.paints = 0;
    framesSeen = mark->framesPainted();
  }
  EXPECT_GT(compared, 15);
  EXPECT_GT(brightestBolt, 0.5) << "frames of the strike were among them";
}

// Something lying over the mark stays over it: the frames under it are
// painted as the window paints, not laid over everything.
TEST_F(BrandMarksTest, WordmarkFramesUnderAnotherWidgetLeaveItOnTop) {
  auto* mark = new BolderixWordmark(true, window());
  mark->setGeometry(QRect(QPoint(30, 40), mark->sizeHint()));
  mark->show();
  auto* over = new QWidget(window());
  over->setAutoFillBackground(true);
  QPalette red = over->palette();
  red.setColor(QPalette::Window, Qt::red);
  over->setPalette(red);
  over->setGeometry(mark->x() + mark->width() / 2, 0, 400, 300);  // the mark's right half and more
  over->show();
  QApplication::processEvents();
  ASSERT_TRUE(mark->running());
  const int framesBefore = mark->framesPainted();
  const QPoint covered(mark->x() + mark->width() * 3 / 4, mark->y() + mark->height() / 2);
  for (int ms = 0; ms < 600; ms += BolderixWordmark::kStrikeFrameMs) {
    advance(BolderixWordmark::kStrikeFrameMs);
    auto* store = static_cast<QImage*>(window()->backingStore()->paintDevice());
    ASSERT_EQ(QColor(store->pixel(covered)), QColor(Qt::red)) << ms << " ms into the strike";
  }
  EXPECT_GT(mark->framesPainted() - framesBefore, 8) << "the frames still ran";
}

// Over its kept backdrop the mark shows what a mark painted over the live
// background does, and a change beneath shows through at its next paint.
TEST_F(BrandMarksTest, WordmarkOverItsBackdropLooksAsOverTheBackground) {
  AppSettings::reduceMotion = true;  // still and fully lit: one fixed picture
  auto* surface = new GradedSurface(window());
  surface->setGeometry(0, 0, 500, 160);
  surface->show();
  auto* mark = new BolderixWordmark(true, surface);
  mark->setGeometry(QRect(QPoint(30, 40), mark->sizeHint()));
  const QRect place = mark->geometry();
  const auto expected = [&] {
    mark->hide();
    QImage picture = surface->grab(place).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    mark->show();
    QPainter p(&picture);
    mark->paintMark(p);
    return picture;
  };
  // What the window's backing store holds there, as it goes to the screen.
  const auto onScreen = [&] {
    QApplication::processEvents();
    QPaintDevice* device = window()->backingStore()->paintDevice();
    EXPECT_EQ(device->devType(), QInternal::Image);
    return static_cast<QImage*>(device)->copy(place.translated(surface->mapTo(window(), QPoint(0, 0))));
  };
  mark->show();
  QImage wanted = expected();
  EXPECT_LE(largestChannelDifference(onScreen(), wanted), 1);

  // A change beneath, painted while the mark itself has nothing new.
  const QImage before = expected();
  surface->top = QColor(0xE0, 0xE0, 0x30);
  const int captures = mark->backdropCaptures();
  surface->update();
  const QImage after = onScreen();
  EXPECT_EQ(mark->backdropCaptures(), captures + 1);
  EXPECT_GT(largestChannelDifference(after, before), 40);
  wanted = expected();
  EXPECT_LE(largestChannelDifference(after, wanted), 1);
  // Moved, it takes what lies under its new place.
  const int kept = mark->backdropCaptures();
  mark->move(60, 80);
  QApplication::processEvents();
  EXPECT_GT(mark->backdropCaptures(), kept);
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

// No frame of a cycle paints what the frame before it showed.
TEST_F(BrandMarksTest, EveryWordmarkFrameShowsAChange) {
  for (const bool large : {true, false}) {
    SCOPED_TRACE(large ? "large" : "small");
    auto* mark = new BolderixWordmark(large, window());
    mark->show();
    QApplication::processEvents();
    ASSERT_TRUE(mark->running());
    // What each frame showed (frames come 40 ms apart or more).
    QList<QPair<qreal, qreal>> frames;
    // From the first strike frame on, through the strike, the hold and the fade.
    advance(1);
    int painted = mark->framesPainted();
    for (int ms = 0; ms < 5000 && !mark->darkPausePending(); ms += 5) {
      advance(5);
      if (mark->framesPainted() == painted) continue;
      EXPECT_EQ(mark->framesPainted(), painted + 1) << "one frame per 5 ms at most";
      painted = mark->framesPainted();
      frames.append({mark->runeAlpha(), mark->boltIntensity()});
    }
    ASSERT_TRUE(mark->darkPausePending());
    ASSERT_GT(frames.size(), 10);
    for (qsizetype i = 1; i < frames.size(); ++i) {
      EXPECT_NE(frames[i], frames[i - 1]) << "frame " << i << " of " << frames.size();
    }
    delete mark;
  }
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

// A window that opens inactive (behind another, or with no window manager to
// make it active) shows the rune at rest until it is activated.
TEST_F(BrandMarksTest, WordmarkInAWindowOpenedInactiveShowsItsRuneAtRest) {
  QWidget other;
  activate(&other);
  QWidget behind;
  behind.resize(200, 80);
  BolderixWordmark mark(false, &behind);
  // The desktop keeps the other window active as this one opens.
  struct KeepOtherActive : QObject {
    QWidget* other;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::WindowActivate) QApplication::setActiveWindow(other);
      return false;
    }
  } keep;
  keep.other = &other;
  behind.installEventFilter(&keep);
  behind.show();
  QApplication::processEvents();
  QApplication::processEvents();
  behind.removeEventFilter(&keep);
  ASSERT_FALSE(behind.isActiveWindow());
  ASSERT_TRUE(mark.paused());
  EXPECT_NEAR(mark.runeAlpha(), 0.32, 1e-6);
  EXPECT_EQ(clock().activeTimers(), 0);
  activate(&behind);
  QApplication::processEvents();
  EXPECT_FALSE(mark.paused());
  EXPECT_GT(clock().activeTimers(), 0) << "the strike starts with the window";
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
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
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
