#include "app/desktop_motion.h"

#include "shared/responsive/responsive_context.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <gtest/gtest.h>

using namespace tavrune;

// The desktop's "no animations" stops the app's motion and the caret's
// blink (a steady caret repaints nothing while the app idles); "animations
// on" gives the toolkit's blink back.
TEST(DesktopMotion, NoAnimationsStillsTheCaretAndAnimationsOnGiveItsBlinkBack) {
  QStyleHints* hints = QGuiApplication::styleHints();
  const int blink = hints->cursorFlashTime();
  ASSERT_GT(blink, 0) << "the toolkit blinks its caret by default";
  const struct {
    bool enabled;
    bool disabledAfter;
    int flashAfter;
    int durationAfter;
  } steps[] = {{false, true, 0, 0}, {true, false, blink, 200}, {false, true, 0, 0}, {true, false, blink, 200}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.enabled ? "animations on" : "animations off");
    applyDesktopAnimations(step.enabled);
    EXPECT_EQ(platformDisablesAnimations(), step.disabledAfter);
    EXPECT_EQ(hints->cursorFlashTime(), step.flashAfter);
    EXPECT_EQ(animDuration(200), step.durationAfter);
  }
}
