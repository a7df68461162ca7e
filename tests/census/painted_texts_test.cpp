// The painted-text check on widgets that paint one text each: a run that its
// box or the widget's edge cuts is found unless it ends in the ellipsis, in a
// hand-written paint event and in the rows of a list alike.
#include "census/painted_texts.h"

#include "shared/theme/theme.h"
#include "shared/typography/script_fallbacks.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QTextLayout>
#include <QGlyphRun>

#include <gtest/gtest.h>

#include <functional>

using namespace tavrune;
using census::Finding;

namespace {

const QString kLong = QStringLiteral("Merhaba! Ben bir yardımcıyım ve uzun bir cümle yazıyorum");

// Shapes `text` on one line and draws its glyphs, as rows that keep their
// shaped names do.
void drawShaped(QPainter& p, const QRect& box, const QString& text) {
  QTextLayout layout(text, p.font());
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  for (const QGlyphRun& run : layout.glyphRuns()) p.drawGlyphRun(QPointF(box.left(), box.top() + 4), run);
}

// A tile that paints its text as the code under test tells it to.
class PaintedTile : public QWidget {
 public:
  using Paint = std::function<void(QPainter&, const QRect&)>;
  PaintedTile(Paint paint, QWidget* parent) : QWidget(parent), paint_(std::move(paint)) {
    setObjectName(QStringLiteral("painted_tile"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paint_(p, rect().adjusted(8, 0, -8, 0));
  }

 private:
  Paint paint_;
};

class PaintedTextsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    installScriptFallbacks();
    applyTheme(brandTheme(true));
  }
  void SetUp() override {
    window.resize(400, 300);
    window.show();
  }
  QList<Finding> found() {
    QApplication::processEvents();
    return census::cutPaintedTexts(&window);
  }
  static std::string listed(const QList<Finding>& all) {
    std::string text;
    for (const Finding& f : all) text += (f.rule + ": " + f.where + " " + f.detail + "\n").toStdString();
    return text;
  }

  QWidget window;
};

}  // namespace

TEST_F(PaintedTextsTest, ATextItsBoxOrItsWidgetCutsIsFoundUnlessItEndsInTheEllipsis) {
  struct Case {
    const char* what;
    PaintedTile::Paint paint;
    bool cut;
  };
  const Case cases[] = {
      {"drawn into a box too narrow for it",
       [](QPainter& p, const QRect& box) { p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, kLong); }, true},
      {"drawn from a point past the widget's edge",
       [](QPainter& p, const QRect& box) { p.drawText(QPointF(box.left(), box.center().y()), kLong); }, true},
      {"wrapped into a box too short for its lines",
       [](QPainter& p, const QRect& box) {
         p.drawText(box.adjusted(0, 0, 0, -box.height() + p.fontMetrics().height()), Qt::TextWordWrap, kLong);
       },
       true},
      {"shaped once and drawn as glyphs past its edge",
       [](QPainter& p, const QRect& box) { drawShaped(p, box, kLong); }, true},
      {"shaped once from its elided text",
       [](QPainter& p, const QRect& box) { drawShaped(p, box, p.fontMetrics().elidedText(kLong, Qt::ElideRight, box.width())); },
       false},
      {"elided to its box",
       [](QPainter& p, const QRect& box) {
         p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, p.fontMetrics().elidedText(kLong, Qt::ElideRight, box.width()));
       },
       false},
      {"short enough for its box",
       [](QPainter& p, const QRect& box) { p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Merhaba")); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* tile = new PaintedTile(c.paint, &window);
    tile->setGeometry(10, 10, 160, 40);
    tile->show();
    const QList<Finding> all = found();
    EXPECT_EQ(!all.isEmpty(), c.cut) << listed(all);
    if (c.cut && !all.isEmpty()) {
      EXPECT_EQ(all.first().rule, QStringLiteral("cut text"));
      EXPECT_TRUE(all.first().where.contains(QStringLiteral("painted_tile"))) << all.first().where.toStdString();
    }
    delete tile;
  }
}

// A list's rows are painted by their delegate: a row that does not elide is
// cut at its cell; the same row eliding, or one only scrolled out of the
// viewport, is not.
TEST_F(PaintedTextsTest, ARowOfAListCutAtItsCellButNotOneScrolledAway) {
  auto* list = new QListWidget(&window);
  list->setObjectName(QStringLiteral("row_list"));
  list->setGeometry(10, 10, 180, 120);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setTextElideMode(Qt::ElideNone);
  list->addItem(kLong);
  list->show();
  QList<Finding> all = found();
  ASSERT_FALSE(all.isEmpty()) << "the cut row was not found";
  EXPECT_TRUE(all.first().where.contains(QStringLiteral("row_list"))) << listed(all);

  list->setTextElideMode(Qt::ElideRight);
  all = found();
  EXPECT_TRUE(all.isEmpty()) << listed(all);

  list->clear();
  for (int i = 0; i < 40; ++i) list->addItem(QStringLiteral("Satır %1").arg(i));
  all = found();
  EXPECT_TRUE(all.isEmpty()) << "rows below the fold can be scrolled to:\n" << listed(all);
}
