/*
 * Checks when afterFirstFrame runs the work it is given. Work for a window not yet painted is held
 * until its first frame and then run in the order it was added; with the frame already up, or with
 * no window, it runs within the call. If the window is destroyed first, its work is dropped.
 */
#include "shared/desktop/after_first_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <memory>

namespace tavrune {
namespace {

class CountingPaints : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    QPainter(this).fillRect(rect(), Qt::black);
  }
};

TEST(AfterFirstFrame, WorkWaitsForTheFirstPaintedFrameAndRunsInOrder) {
  auto window = std::make_unique<CountingPaints>();
  window->resize(200, 100);
  QStringList ran;
  // The count is read when the work runs, so "a:1" shows that exactly one paint came before it.
  afterFirstFrame(window.get(), [&] { ran << QStringLiteral("a:") + QString::number(window->paints); });
  afterFirstFrame(window.get(), [&] { ran << QStringLiteral("b"); });
  QCoreApplication::processEvents();
  EXPECT_TRUE(ran.isEmpty()) << "nothing runs before the window shows";

  window->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 2; }, 5000));
  // The first frame was painted before the work ran.
  EXPECT_EQ(ran, (QStringList{QStringLiteral("a:1"), QStringLiteral("b")}));

  // Once the frame is up, later work runs at once.
  bool late = false;
  afterFirstFrame(window.get(), [&] { late = true; });
  EXPECT_TRUE(late);
}

TEST(AfterFirstFrame, WorkForAWindowThatGoesFirstNeverRuns) {
  auto window = std::make_unique<QWidget>();
  bool ran = false;
  afterFirstFrame(window.get(), [&] { ran = true; });
  window.reset();
  // Any work still queued after the window's end would show itself here.
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
}

TEST(AfterFirstFrame, WithoutAWindowTheWorkRunsAtOnce) {
  bool ran = false;
  afterFirstFrame(nullptr, [&] { ran = true; });
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace tavrune
