// The main window out of sight and back is told as the application going to
// the background and returning, which X11 never reports by itself.
#include "app/activity_filters.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tavrune;

TEST(WindowLifecycleFilter, MinimisingOrHidingTheWindowIsGoingToTheBackground) {
  using Change = WindowLifecycleFilter::Change;
  QWidget window;
  QList<Change> changes;
  WindowLifecycleFilter filter(&window, [&changes](Change c) { changes << c; });
  window.show();
  QApplication::processEvents();
  changes.clear();
  struct Step {
    const char* name;
    std::function<void()> run;
    Change expected;
  };
  const Step steps[] = {
      {"minimised", [&] { window.showMinimized(); }, Change::Hidden},
      {"restored", [&] { window.showNormal(); }, Change::Shown},
      {"hidden to the tray", [&] { window.hide(); }, Change::Hidden},
      {"shown again", [&] { window.show(); }, Change::Shown},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    changes.clear();
    s.run();
    QApplication::processEvents();
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last(), s.expected);
  }
}
