/*
 * Checks the view shown when loading fails: its texts, its icon's size, and that its button runs
 * the callback it was given.
 */
#include "shared/views/load_failed_view.h"

#include "core/app_kernel/l10n.h"
#include "shared/widgets/ui_test_fixture.h"
#include "shared/view_shots.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace tavrune;
using tavrune::testing::UiTest;

namespace {
class LoadFailedViewTest : public UiTest {};
}  // namespace

TEST_F(LoadFailedViewTest, ShowsTheMessageAndRetries) {
  int retries = 0;
  QWidget* view = loadFailedView([&] { ++retries; }, window());
  view->resize(window()->size());
  view->show();
  EXPECT_EQ(view->findChild<QLabel*>("loadFailedMessage")->text(), t("error_occurred"));
  auto* retry = view->findChild<QPushButton*>("loadFailedRetry");
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(retry->text(), t("retry"));
  EXPECT_EQ(view->findChild<QWidget*>("cloudOffIcon")->size(), QSize(40, 40));
  // Two clicks must count twice: the button stays usable after the first retry.
  QTest::mouseClick(retry, Qt::LeftButton);
  QTest::mouseClick(retry, Qt::LeftButton);
  EXPECT_EQ(retries, 2);
}

// Needs TAVRUNE_SHOTS_DIR to be set, or the first check fails. Two sizes in three variants (dark,
// light, Arabic) make the six pictures that expectShots counts.
TEST_F(LoadFailedViewTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  expectShots(saveShots({"load_failed", [](QWidget* host) { return loadFailedView([] {}, host); },
                         {QSize(820, 560), QSize(1400, 900)}, {}}),
              2);
}
