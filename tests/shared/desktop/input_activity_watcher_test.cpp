#include "shared/desktop/input_activity_watcher.h"

#include "core/time/clock.h"

#include <QInputMethodEvent>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace tavrune;

namespace {

constexpr qint64 kQuietMs = 10'000;

// Two windows: input in either counts.
struct Windows {
  QWidget main;
  QWidget dialog;
};

}  // namespace

TEST(InputActivityWatcher, QuietComesAfterTheLastInputAndEndsAtTheNextKeyClickOrTypedText) {
  const struct {
    const char* what;
    std::function<void(Windows&)> input;
    bool endsQuiet;
  } cases[] = {
      {"a key in the main window", [](Windows& w) { QTest::keyClick(&w.main, Qt::Key_A); }, true},
      {"a click in another window", [](Windows& w) { QTest::mouseClick(&w.dialog, Qt::LeftButton); }, true},
      {"input-method text",
       [](Windows& w) {
         QInputMethodEvent typed;
         typed.setCommitString(QStringLiteral("ü"));
         QCoreApplication::sendEvent(&w.main, &typed);
       },
       true},
      {"a key a shortcut takes",
       [](Windows& w) {
         QShortcut refresh(QKeySequence(Qt::Key_F5), &w.main);
         int taken = 0;
         QObject::connect(&refresh, &QShortcut::activated, &refresh, [&taken] { ++taken; });
         w.main.activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(&w.main));
         QTest::keyClick(&w.main, Qt::Key_F5);
         ASSERT_EQ(taken, 1) << "the shortcut did not take the key";
       },
       true},
      {"a pointer that only moves", [](Windows& w) { QTest::mouseMove(&w.main, QPoint(5, 5)); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedVirtualClock clock;
    Windows windows;
    windows.main.show();
    windows.dialog.show();
    InputActivityWatcher watcher(kQuietMs);
    QSignalSpy changes(&watcher, &InputActivityWatcher::quietChanged);
    EXPECT_FALSE(watcher.quiet()) << "it starts as after an input";

    // An input before the quiet is due puts it off by its own full stretch.
    clock->advance(kQuietMs - 1000);
    QTest::keyClick(&windows.main, Qt::Key_B);
    clock->advance(kQuietMs - 1);
    EXPECT_FALSE(watcher.quiet());
    clock->advance(1);
    EXPECT_TRUE(watcher.quiet());
    ASSERT_EQ(changes.count(), 1);
    EXPECT_TRUE(changes.takeFirst().at(0).toBool());

    c.input(windows);
    EXPECT_EQ(watcher.quiet(), !c.endsQuiet);
    EXPECT_EQ(changes.count(), c.endsQuiet ? 1 : 0);
    if (!c.endsQuiet) continue;
    EXPECT_FALSE(changes.takeFirst().at(0).toBool());
    // And the next quiet comes a full stretch after that input.
    clock->advance(kQuietMs - 1);
    EXPECT_FALSE(watcher.quiet());
    clock->advance(1);
    EXPECT_TRUE(watcher.quiet());
  }
}
