#include "shared/widgets/steady_scroll_bar.h"

#include "paint_counter.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

QImage look(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

}  // namespace

// Steps of a wheel notch over lists of different lengths: the bar repaints
// when its handle lands on other pixels, and after every step it looks as a
// plain scroll bar at the same value, whether it repainted or not.
TEST(SteadyScrollBar, RepaintsOnlyWhenTheHandleMovesAndAlwaysLooksAsAPlainBar) {
  struct Case {
    const char* name;
    int maximum;
    bool everyStepMoves;
  };
  const std::vector<Case> cases{
      {"a short list: the handle moves at every step", 4'000, true},
      {"a long list: the handle moves every few steps", 700'000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SteadyScrollBar steady(Qt::Vertical);
    QScrollBar plain(Qt::Vertical);
    for (QScrollBar* bar : {static_cast<QScrollBar*>(&steady), &plain}) {
      bar->setRange(0, c.maximum);
      bar->setPageStep(683);
      bar->setValue(c.maximum);
      bar->resize(12, 683);
      bar->show();
    }
    QCoreApplication::processEvents();
    // What the screen shows: the bar's picture at its last paint.
    QImage onScreen = look(steady);
    tavrune::testing::PaintCounter counter;
    constexpr int kSteps = 40;
    int repainted = 0;
    for (int i = 0; i < kSteps; ++i) {
      steady.installEventFilter(&counter);
      const int before = counter.paints;
      steady.setValue(steady.value() - 72);
      plain.setValue(plain.value() - 72);
      QCoreApplication::processEvents();
      steady.removeEventFilter(&counter);
      if (counter.paints > before) {
        ++repainted;
        onScreen = look(steady);
      }
      ASSERT_EQ(onScreen, look(plain)) << "step " << i;
    }
    if (c.everyStepMoves) {
      EXPECT_EQ(repainted, kSteps);
    } else {
      EXPECT_LT(repainted, kSteps / 2);
      EXPECT_GT(repainted, 0);
    }
  }
}
