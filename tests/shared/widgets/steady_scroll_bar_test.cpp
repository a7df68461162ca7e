#include "shared/widgets/steady_scroll_bar.h"

#include "shared/theme/theme.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

QImage look(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

// The region each paint the bar receives covers.
class PaintedRegion : public QObject {
 public:
  QRegion painted;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
};

// The screen after a paint of `region`: those pixels as the widget now draws
// them, the rest as they were.
void repaintOn(QImage& screen, QWidget& w, const QRegion& region) {
  const QImage now = look(w);
  QPainter p(&screen);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.setClipRegion(region);
  p.drawImage(0, 0, now);
}

}  // namespace

// Steps of a wheel notch over lists of different lengths, from the end to the
// start: the bar repaints only the stretch its handle crosses, nothing when the
// handle lands on the same pixels, and after every step what the screen shows
// is a plain scroll bar at the same value.
TEST(SteadyScrollBar, RepaintsOnlyTheStretchTheHandleCrossesAndAlwaysLooksAsAPlainBar) {
  struct Case {
    const char* name;
    int maximum;
    int step;
    bool everyStepMoves;
    bool appSheet = false;
  };
  const std::vector<Case> cases{
      {"a short list: the handle moves at every step", 4'000, 72, true},
      {"a long list: the handle moves every few steps", 700'000, 72, false},
      {"pages: the handle leaps past its own length", 20'000, 1'500, true},
      {"the app's sheet: a rounded handle with a margin", 4'000, 72, true, true},
      {"the app's sheet over a long list", 700'000, 72, false, true},
  };
  // With the pointer away, a bare track's handle is a copied picture; over
  // the bar, the style paints it as it is hovered.
  for (const bool pointerOver : {false, true}) {
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << (pointerOver ? ", the pointer over the bar" : ", the pointer away"));
    SteadyScrollBar steady(Qt::Vertical);
    QScrollBar plain(Qt::Vertical);
    for (QScrollBar* bar : {static_cast<QScrollBar*>(&steady), &plain}) {
      if (c.appSheet) {
        bar->setStyleSheet(currentTheme().styleSheet());
        bar->setAutoFillBackground(true);
      }
      bar->setRange(0, c.maximum);
      bar->setPageStep(683);
      bar->setValue(c.maximum);
      bar->resize(12, 683);
      bar->move(100, 100);
      bar->show();
    }
    QCoreApplication::processEvents();
    QCursor::setPos(pointerOver ? steady.mapToGlobal(steady.rect().center()) : QPoint(-400, -400));
    QCoreApplication::processEvents();
    ASSERT_EQ(steady.underMouse(), pointerOver);
    QImage onScreen = look(steady);
    int repainted = 0;
    int steps = 0;
    while (steady.value() > 0) {
      PaintedRegion region;
      steady.installEventFilter(&region);
      steady.setValue(steady.value() - c.step);
      plain.setValue(plain.value() - c.step);
      QCoreApplication::processEvents();
      steady.removeEventFilter(&region);
      const bool atAnEnd = steady.value() == 0 || steps == 0;
      if (!region.painted.isEmpty()) {
        ++repainted;
        repaintOn(onScreen, steady, region.painted);
        if (!atAnEnd) {
          EXPECT_LT(region.painted.boundingRect().height(), steady.height()) << "step " << steps;
        }
      }
      ASSERT_EQ(onScreen, look(plain)) << "step " << steps;
      if (++steps == 40) break;
    }
    if (c.everyStepMoves) {
      EXPECT_EQ(repainted, steps);
    } else {
      EXPECT_LT(repainted, steps / 2);
      EXPECT_GT(repainted, 0);
    }
  }
  }
}
