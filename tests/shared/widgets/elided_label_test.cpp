#include "shared/widgets/elided_label.h"
#include "shared/widgets/lazy_pane.h"
#include "shared/widgets/ui_test_fixture.h"

#include <QApplication>

using tavrune::ElidedLabel;
using tavrune::LazyPane;
using tavrune::testing::UiTest;

namespace {

class ElidedLabelTest : public UiTest {};

}  // namespace

TEST_F(ElidedLabelTest, ShowsAtMostItsLinesAndEndsTheLastWithAnEllipsis) {
  const QString longText = QStringLiteral("Manage channels, Manage messages, Kick members, Ban members, Manage roles");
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
    if (c.limit > 1) EXPECT_EQ(label->sizeHint().height(), label->fontMetrics().lineSpacing() * c.lines);
    delete label;
  }
}

TEST_F(ElidedLabelTest, ALazyPaneBuildsItsContentOnceOnItsFirstShowing) {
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
  pane->show();
  pane->hide();
  pane->show();
  QApplication::processEvents();
  EXPECT_EQ(builds, 1);
  EXPECT_NE(pane->content(), nullptr);
}
