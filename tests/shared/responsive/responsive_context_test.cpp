#include "shared/responsive/landscape_game_pages.h"
#include "shared/responsive/responsive_context.h"

#include "core/di/provider_container.h"
#include "shared/widgets/ui_test_fixture.h"

using namespace tavrune;
using tavrune::testing::UiTest;

namespace {

class ResponsiveTest : public UiTest {};

}  // namespace

TEST_F(ResponsiveTest, GettersFollowTheWindowSize) {
  struct Case {
    QSize size;
    SizeClass sizeClass;
    bool phone, compact, shortViewport;
    int columns;
  };
  const Case cases[] = {
      {{599, 459}, SizeClass::phone, true, true, true, 2},
      {{600, 460}, SizeClass::tablet, false, true, false, 3},
      {{900, 700}, SizeClass::tablet, false, false, false, 3},
      {{1024, 768}, SizeClass::desktop, false, false, false, 4},
  };
  for (const Case& c : cases) {
    window()->resize(c.size);
    auto* child = new QWidget(window());
    const ResponsiveContext ctx(child);
    EXPECT_EQ(ctx.screenW(), c.size.width());
    EXPECT_EQ(ctx.screenH(), c.size.height());
    EXPECT_EQ(ctx.sizeClass(), c.sizeClass) << c.size.width();
    EXPECT_EQ(ctx.isPhone(), c.phone) << c.size.width();
    EXPECT_EQ(ctx.isCompact(), c.compact) << c.size.width();
    EXPECT_EQ(ctx.isShortViewport(), c.shortViewport) << c.size.height();
    EXPECT_FALSE(ctx.isPhoneLandscape());
    EXPECT_EQ(ctx.responsive(2, 3, 4), c.columns);
  }
}

TEST_F(ResponsiveTest, PanelWidthLeavesAMarginOnNarrowWindows) {
  window()->resize(700, 500);
  EXPECT_EQ(panelWidth(window(), 400), 400);
  window()->resize(420, 500);
  EXPECT_EQ(panelWidth(window(), 400), 388);
}

TEST_F(ResponsiveTest, AnimationsStopForReduceMotionOrThePlatform) {
  EXPECT_EQ(animDuration(200), 200);
  AppSettings::reduceMotion = true;
  EXPECT_EQ(animDuration(200), 0);
  AppSettings::reduceMotion = false;
  setPlatformDisablesAnimations(true);
  EXPECT_EQ(animDuration(200), 0);
}

TEST_F(ResponsiveTest, LandscapePagesAreCountedAfterTheirFirstFrame) {
  const int before = landscapeGamePages().value();
  auto* page = new QWidget(window());
  new LandscapeGamePageMixin(page);
  EXPECT_EQ(landscapeGamePages().value(), before) << "not during construction";
  QApplication::processEvents();
  EXPECT_EQ(landscapeGamePages().value(), before + 1);

  auto* second = new QWidget(window());
  new LandscapeGamePageMixin(second);
  QApplication::processEvents();
  EXPECT_EQ(landscapeGamePages().value(), before + 2);

  delete page;
  EXPECT_EQ(landscapeGamePages().value(), before + 2) << "lowered after the current frame";
  QApplication::processEvents();
  EXPECT_EQ(landscapeGamePages().value(), before + 1);
  delete second;
  QApplication::processEvents();
  EXPECT_EQ(landscapeGamePages().value(), before);
}

TEST_F(ResponsiveTest, APageGoneBeforeItsFirstFrameIsNeverCounted) {
  const int before = landscapeGamePages().value();
  auto* page = new QWidget(window());
  new LandscapeGamePageMixin(page);
  delete page;
  QApplication::processEvents();
  EXPECT_EQ(landscapeGamePages().value(), before);
}
