#include "shared/desktop/backing_store_frame.h"

#include <QApplication>
#include <QBackingStore>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include <sys/mman.h>

using namespace tavrune;

namespace {

// A window holding a panel at (40, 30), 200 x 100, with the target at (20, 10)
// in it, 60 x 40; each case adds what lies around them.
struct Scene {
  QWidget window;
  QWidget* panel = nullptr;
  QWidget* target = nullptr;
  Scene() {
    window.resize(400, 300);
    panel = new QWidget(&window);
    panel->setGeometry(40, 30, 200, 100);
    target = new QWidget(panel);
    target->setGeometry(20, 10, 60, 40);
  }
};

struct Case {
  const char* name;
  std::function<void(Scene&)> arrange;
  std::optional<QRect> shown;
};

}  // namespace

TEST(BackingStoreFrameTest, TheUnobscuredPartIsTheRectangleWithinEveryAncestorWithNothingOverIt) {
  const QRect whole(60, 40, 60, 40);
  const QList<Case> cases{
      {"alone", [](Scene&) {}, whole},
      {"a sibling beneath it", [](Scene& s) {
         auto* under = new QWidget(s.panel);
         under->setGeometry(0, 0, 200, 100);
         under->stackUnder(s.target);
       }, whole},
      {"a sibling over it", [](Scene& s) { (new QWidget(s.panel))->setGeometry(70, 40, 20, 20); }, std::nullopt},
      {"a hidden sibling over it", [](Scene& s) {
         auto* over = new QWidget(s.panel);
         over->setGeometry(70, 40, 20, 20);
         over->hide();
       }, whole},
      {"a sibling beside it", [](Scene& s) { (new QWidget(s.panel))->setGeometry(100, 10, 20, 20); }, whole},
      {"something over its parent", [](Scene& s) { (new QWidget(&s.window))->setGeometry(100, 60, 50, 50); },
       std::nullopt},
      {"its parent cut short", [](Scene& s) { s.panel->resize(50, 30); }, QRect(60, 40, 30, 20)},
      {"moved out of its parent", [](Scene& s) { s.target->move(300, 10); }, QRect()},
      {"a graphics effect on its parent", [](Scene& s) { s.panel->setGraphicsEffect(new QGraphicsOpacityEffect); },
       std::nullopt},
      {"a mask on its parent", [](Scene& s) { s.panel->setMask(QRegion(0, 0, 50, 50)); }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    c.arrange(scene);
    scene.window.show();
    const std::optional<QRect> shown = unobscuredInWindow(*scene.target);
    ASSERT_EQ(shown.has_value(), c.shown.has_value());
    if (shown) EXPECT_EQ(shown->isEmpty() ? QRect() : *shown, *c.shown);
  }
}

// Drawn into the backing store, the picture lands on the widget's place
// there, clipped to what shows, and nothing else of the window changes.
TEST(BackingStoreFrameTest, APictureLandsOnTheWidgetsPlaceInItsWindowsBackingStore) {
  Scene scene;
  scene.panel->resize(50, 100);  // cuts the target's right 30 pixels off
  scene.window.show();
  QApplication::processEvents();
  QBackingStore* store = scene.window.backingStore();
  ASSERT_NE(store, nullptr);
  auto* image = static_cast<QImage*>(store->paintDevice());
  image->fill(Qt::black);
  const bool drawn = paintIntoBackingStore(*scene.target, [&](QPainter& p) {
    p.fillRect(scene.target->rect(), Qt::green);
  });
  ASSERT_TRUE(drawn);
  const QImage after = image->copy();
  EXPECT_EQ(after.pixel(60, 40), QColor(Qt::green).rgb()) << "the target's top left";
  EXPECT_EQ(after.pixel(89, 79), QColor(Qt::green).rgb()) << "the last column its parent shows";
  EXPECT_EQ(after.pixel(90, 40), QColor(Qt::black).rgb()) << "cut off by its parent";
  EXPECT_EQ(after.pixel(59, 40), QColor(Qt::black).rgb()) << "left of it";
  EXPECT_EQ(after.pixel(60, 80), QColor(Qt::black).rgb()) << "below it";

  // With something over it, nothing is drawn: the caller repaints.
  auto* over = new QWidget(scene.panel);
  over->setGeometry(25, 15, 10, 10);
  over->show();
  QApplication::processEvents();
  image = static_cast<QImage*>(store->paintDevice());
  image->fill(Qt::black);
  EXPECT_FALSE(paintIntoBackingStore(*scene.target, [&](QPainter& p) { p.fillRect(scene.target->rect(), Qt::green); }));
  EXPECT_EQ(image->pixel(60, 40), QColor(Qt::black).rgb());
}

// Frames go straight into the picture only where the X server reads it from
// memory shared with it; a picture of our own memory alone is sent only as
// painted through the toolkit.
TEST(BackingStoreFrame, OnlyMemorySharedWithAnotherProcessCountsAsShared) {
  std::vector<char> heap(1 << 20);
  QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
  void* shared = mmap(nullptr, 1 << 16, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  void* mine = mmap(nullptr, 1 << 16, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mine, MAP_FAILED);
  EXPECT_TRUE(isSharedMapping(shared));
  EXPECT_TRUE(isSharedMapping(static_cast<char*>(shared) + (1 << 16) - 1));
  EXPECT_FALSE(isSharedMapping(mine));
  EXPECT_FALSE(isSharedMapping(heap.data()));
  EXPECT_FALSE(isSharedMapping(image.constBits()));
  EXPECT_FALSE(isSharedMapping(nullptr));
  munmap(shared, 1 << 16);
  munmap(mine, 1 << 16);
}
