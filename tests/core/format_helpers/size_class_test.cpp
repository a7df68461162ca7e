/*
 * Pins the limits at which the layout rules change their answer, with values on and just beside
 * each limit, so that a swapped < and <= would show.
 */
#include "core/format_helpers/size_class.h"

#include <gtest/gtest.h>

using namespace tavrune;

TEST(SizeClassRules, BreakpointsFallOnTheLargerSide) {
  struct Case {
    double width;
    SizeClass expected;
  };
  // 599.9 is still a phone, so a width is compared as it is and not rounded to 600 first.
  const Case cases[] = {{0, SizeClass::phone},     {599.9, SizeClass::phone},  {600, SizeClass::tablet},
                        {1023, SizeClass::tablet}, {1024, SizeClass::desktop}, {2560, SizeClass::desktop}};
  for (const Case& c : cases) EXPECT_EQ(sizeClassForWidth(c.width), c.expected) << c.width;
}

TEST(SizeClassRules, CompactAndShortAreStrictlyBelowTheirLimits) {
  EXPECT_TRUE(isCompactWidth(899));
  EXPECT_FALSE(isCompactWidth(900));
  EXPECT_TRUE(isShortHeight(459));
  EXPECT_FALSE(isShortHeight(460));
}

TEST(SizeClassRules, TextFormNamesTheMember) {
  EXPECT_EQ(toString(SizeClass::phone), "SizeClass.phone");
  EXPECT_EQ(toString(SizeClass::tablet), "SizeClass.tablet");
  EXPECT_EQ(toString(SizeClass::desktop), "SizeClass.desktop");
}

TEST(SizeClassRules, PanelWidthKeepsASixteenPixelMarginEachSide) {
  struct Case {
    double screen, wanted, expected;
  };
  // The two margins take 32 together: 432 leaves exactly the wanted 400, 431 leaves 399 and 420
  // leaves 388. At 700 the panel still stays at the wanted width.
  const Case cases[] = {{700, 400, 400}, {432, 400, 400}, {431, 400, 399}, {420, 400, 388}};
  for (const Case& c : cases) EXPECT_EQ(panelWidthFor(c.screen, c.wanted), c.expected) << c.screen;
}

TEST(SizeClassRules, PickBySizeClassAnswersTheMatchingValue) {
  EXPECT_EQ(pickBySizeClass(SizeClass::phone, 2, 3, 4), 2);
  EXPECT_EQ(pickBySizeClass(SizeClass::tablet, 2, 3, 4), 3);
  EXPECT_EQ(pickBySizeClass(SizeClass::desktop, 2, 3, 4), 4);
}
