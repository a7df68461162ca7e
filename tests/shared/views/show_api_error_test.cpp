/*
 * Checks how a response status becomes an answer and a message: 200 answers true and shows
 * nothing, while other statuses answer false and put up a snack bar.
 */
#include "shared/views/show_api_error.h"

#include "core/app_kernel/l10n.h"
#include "shared/widgets/ui_test_fixture.h"

#include <QLabel>

using namespace tavrune;
using tavrune::testing::UiTest;

namespace {

class ShowApiErrorTest : public UiTest {
 protected:
  // Bars already marked for deletion are destroyed first; of those left, the last child is the
  // newest.
  QString snackText() {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto bars = window()->findChildren<QWidget*>("snackBar", Qt::FindDirectChildrenOnly);
    if (bars.isEmpty()) return {};
    return bars.last()->findChild<QLabel*>("snackText")->text();
  }
};

}  // namespace

TEST_F(ShowApiErrorTest, OnlyTwoHundredCountsAsSuccess) {
  struct Case {
    int status;
    bool ok;
    const char* key;
  };
  // Even 201 and 204 count as failures, and only 403 has a text of its own.
  const Case cases[] = {{200, true, nullptr},     {403, false, "no_perm"},    {0, false, "error_short"},
                        {408, false, "error_short"}, {500, false, "error_short"}, {201, false, "error_short"},
                        {204, false, "error_short"}, {401, false, "error_short"}};
  for (const Case& c : cases) {
    // Deleted outright, so a case that shows nothing reads as empty.
    for (QWidget* old : window()->findChildren<QWidget*>("snackBar")) delete old;
    EXPECT_EQ(showApiError(window(), c.status), c.ok) << c.status;
    EXPECT_EQ(snackText(), c.key ? t(c.key) : QString()) << c.status;
  }
  EXPECT_NE(t("no_perm"), t("error_short"));
}

TEST_F(ShowApiErrorTest, AGonePageShowsNothing) { EXPECT_FALSE(showApiError(nullptr, 500)); }
