/*
 * Checks how ElidedLinesLabel breaks and cuts a text at several widths, and that a LazyPane calls
 * its builder once however often it is shown. The label's text() gives the lines as displayed, and
 * fullText() the string it was built from.
 */
#include "shared/widgets/elided_lines_label.h"
#include "shared/widgets/lazy_pane.h"
#include "shared/widgets/ui_test_fixture.h"

#include <QApplication>

using tavrune::ElidedLinesLabel;
using tavrune::LazyPane;
using tavrune::testing::UiTest;

namespace {

class ElidedLinesLabelTest : public UiTest {};

}  // namespace

TEST_F(ElidedLinesLabelTest, WrapsOverItsLinesAndEndsTheLastWithAnEllipsis) {
  const QString longText = QStringLiteral("Manage channels, Manage messages, Kick members, Ban members, Manage roles");
  const struct {
    const char* name;
    QString text;
    int width;
    int lines;
    bool elided;
  } cases[] = {{"fits on one", QStringLiteral("No permissions"), 400, 1, false},
               {"two lines", longText, 150, 2, true},
               {"wide enough", longText, 2000, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* label = new ElidedLinesLabel(c.text, 2, window());
    label->setGeometry(0, 0, c.width, 40);
    label->show();
    QApplication::processEvents();
    // The displayed lines are joined by newlines; a text without one still splits into a single
    // entry, so last() has something to read.
    const QStringList shown = label->text().split(QLatin1Char('\n'));
    EXPECT_EQ(shown.size(), c.lines);
    EXPECT_EQ(shown.last().endsWith(QChar(0x2026)), c.elided);
    EXPECT_EQ(label->fullText(), c.text);
    delete label;
  }
}

TEST_F(ElidedLinesLabelTest, ALazyPaneBuildsItsContentOnceOnItsFirstShowing) {
  int builds = 0;
  auto* pane = new LazyPane(
      [&builds](QWidget* parent) {
        ++builds;
        return new QWidget(parent);
      },
      window());
  QApplication::processEvents();
  EXPECT_EQ(builds, 0);
  EXPECT_EQ(pane->content(), nullptr);
  // The second show is the one that matters: a pane that built on each showing would bring the
  // count to 2.
  pane->show();
  pane->hide();
  pane->show();
  QApplication::processEvents();
  EXPECT_EQ(builds, 1);
  EXPECT_NE(pane->content(), nullptr);
}
