/*
 * Puts labels of set widths into the fixture's window and checks what they show: the number of
 * lines, whether the last one is cut, and on which side the ellipsis is drawn. The first test asks
 * the label for its lines, while the direction test reads the rendered pixels, because the string
 * alone does not tell where its end lands. A LazyPane test counts calls of its builder across
 * showing and hiding.
 */
#include "shared/widgets/elided_label.h"
#include "shared/widgets/lazy_pane.h"
#include "shared/widgets/ui_test_fixture.h"

#include <QApplication>
#include <QImage>

#include <algorithm>

using tavrune::ElidedLabel;
using tavrune::LazyPane;
using tavrune::testing::UiTest;

namespace {

class ElidedLabelTest : public UiTest {};

}  // namespace

TEST_F(ElidedLabelTest, ShowsAtMostItsLinesAndEndsTheLastWithAnEllipsis) {
  const QString longText = QStringLiteral("Manage channels, Manage messages, Kick members, Ban members, Manage roles");
  // The same long text is cut at 150 pixels and whole at 2000, so the width decides the outcome;
  // limit is the most lines allowed and lines the number expected.
  const struct {
    const char* name;
    QString text;
    int limit;
    int width;
    int lines;
    bool elided;
  } cases[] = {{"fits on one", QStringLiteral("No permissions"), 2, 400, 1, false},
               {"two lines", longText, 2, 150, 2, true},
               {"wide enough", longText, 2, 2000, 1, false},
               {"one-line label cut", longText, 1, 150, 1, true},
               {"one-line label whole", QStringLiteral("No permissions"), 1, 400, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* label = new ElidedLabel(c.text, window(), c.limit);
    label->setGeometry(0, 0, c.width, 40);
    label->show();
    QApplication::processEvents();
    const QStringList shown = label->shownLines();
    EXPECT_EQ(shown.size(), c.lines);
    EXPECT_EQ(shown.last().endsWith(QChar(0x2026)), c.elided);
    EXPECT_EQ(label->text(), c.text) << "the whole text stays readable";
    // The hint follows the lines in use and not the limit: "No permissions" with a limit of 2 has
    // to ask for one line's height.
    if (c.limit > 1) EXPECT_EQ(label->sizeHint().height(), label->fontMetrics().lineSpacing() * c.lines);
    delete label;
  }
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(ElidedLabelTest, ALazyPaneBuildsItsContentOnceOnItsFirstShowing) {
  int builds = 0;
  auto* pane = new LazyPane(
      [&builds](QWidget* parent) {
        ++builds;
        return new QWidget(parent);
      },
      window());
  // Running the events before the first show would also let a queued build happen, so a count of 0
  // rules that out too.
  QApplication::processEvents();
  EXPECT_EQ(builds, 0);
  EXPECT_EQ(pane->content(), nullptr);
  pane->show();
  pane->hide();
  pane->show();
  QApplication::processEvents();
  EXPECT_EQ(builds, 1);
  EXPECT_NE(pane->content(), nullptr);
}

// A cut text ends with its ellipsis on its own end, whatever the layout's
// direction: a Latin name in the Arabic layout reads "Tavrune D…", not
// "…Tavrune D", and an Arabic one in a left-to-right layout ends on its left.
TEST_F(ElidedLabelTest, TheEllipsisStandsAtTheEndOfTheTextsOwnDirection) {
  // endsRight follows the script of the text and stays the same under both layouts.
  const struct {
    const char* name;
    QString text;
    Qt::LayoutDirection layout;
    bool endsRight;
  } cases[] = {{"latin, left to right", QStringLiteral("Tavrune Demo Server Lounge"), Qt::LeftToRight, true},
               {"latin, right to left", QStringLiteral("Tavrune Demo Server Lounge"), Qt::RightToLeft, true},
               {"arabic, right to left", QString::fromUtf8("خادم تجريبي طويل جدا للاختبار"), Qt::RightToLeft, false},
               {"arabic, left to right", QString::fromUtf8("خادم تجريبي طويل جدا للاختبار"), Qt::LeftToRight, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* label = new ElidedLabel(c.text, window());
    QApplication::setLayoutDirection(c.layout);
    // Fixed black on white makes the grey threshold below independent of the theme's colours.
    label->setStyleSheet(QStringLiteral("color:black;background:white;"));
    label->setGeometry(0, 0, 90, 30);
    label->show();
    QApplication::processEvents();
    ASSERT_TRUE(label->shownLines().constFirst().endsWith(QChar(0x2026)));
    const QImage image = label->grab().toImage();
    // The rows holding ink in each column.
    QList<int> inkHeight;
    for (int x = 0; x < image.width(); ++x) {
      int top = -1, bottom = -1;
      for (int y = 0; y < image.height(); ++y) {
        // Faint antialiased pixels, at 200 or lighter, do not count as ink.
        if (qGray(image.pixel(x, y)) < 200) {
          if (top < 0) top = y;
          bottom = y;
        }
      }
      // This is the span from the first to the last inked row, gaps included: ink at rows 8 and 14
      // gives 7, and an empty column gives 0.
      inkHeight.append(top < 0 ? 0 : bottom - top + 1);
    }
    const int tallest = *std::max_element(inkHeight.cbegin(), inkHeight.cend());
    // A blank picture would have a tallest column of 0 and nothing to measure the dots against.
    ASSERT_GT(tallest, 4);
    // The few inked columns at the text's end are the ellipsis's low dots.
    QList<int> endColumns;
    // Walks inwards from the expected end and skips empty columns, so the margin and the gaps
    // between dots do not use up the four samples.
    for (int i = 0; i < inkHeight.size() && endColumns.size() < 4; ++i) {
      const int x = c.endsRight ? int(inkHeight.size()) - 1 - i : i;
      if (inkHeight[x] > 0) endColumns.append(inkHeight[x]);
    }
    ASSERT_EQ(endColumns.size(), 4);
    // In whole numbers this asks for less than 40% of the tallest column: with a tallest of 15 the
    // limit is 60, so a height of 5 passes and 6 fails.
    for (const int h : endColumns) EXPECT_LT(h * 10, tallest * 4) << "a letter, not the ellipsis, ends the text";
    delete label;
  }
  // The direction belongs to the whole application, so it is put back whatever layout the last
  // case used.
  QApplication::setLayoutDirection(Qt::LeftToRight);
}
