#include "shared/dialogs/confirm_action.h"

#include "core/app_kernel/l10n.h"
#include "support/test_async.h"
#include "shared/widgets/ui_test_fixture.h"
#include "shared/view_shots.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::UiTest;

namespace {

class ConfirmActionTest : public UiTest {
 protected:
  QDialog* dialog() { return find<QDialog>("confirmActionDialog"); }
};

}  // namespace

TEST_F(ConfirmActionTest, ShowsTheMessageAndBothButtons) {
  auto task = confirmAction(window(), "Leave <b>guild</b>?");
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(dialog()->isVisible());
  auto* message = find<QLabel>("confirmMessage");
  EXPECT_EQ(message->text(), "Leave <b>guild</b>?");
  EXPECT_EQ(message->textFormat(), Qt::PlainText);
  EXPECT_EQ(find<QPushButton>("confirmCancel")->text(), t("cancel"));
  EXPECT_EQ(find<QPushButton>("confirmOk")->text(), t("confirm"));
  EXPECT_EQ(find<QPushButton>("confirmOk")->property("variant").toString(), "danger");
  dialog()->reject();
  EXPECT_FALSE(await(std::move(task)));
}

TEST_F(ConfirmActionTest, CompletesTrueOnlyForConfirm) {
  struct Case {
    const char* name;
    std::function<void(QDialog*)> act;
    bool expected;
  };
  const Case cases[] = {
      {"confirm", [](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("confirmOk"), Qt::LeftButton); }, true},
      {"cancel", [](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("confirmCancel"), Qt::LeftButton); },
       false},
      {"escape", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
      {"closed", [](QDialog* d) { d->close(); }, false},
  };
  for (const Case& c : cases) {
    auto task = confirmAction(window(), "Sure?");
    ASSERT_NE(dialog(), nullptr) << c.name;
    c.act(dialog());
    EXPECT_EQ(await(std::move(task)), c.expected) << c.name;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialog(), nullptr) << c.name << ": the dialog is deleted";
  }
}

TEST_F(ConfirmActionTest, AWindowClosedUnderTheDialogCompletesFalse) {
  auto task = confirmAction(window(), "Sure?");
  ASSERT_NE(dialog(), nullptr);
  window_.reset();
  EXPECT_FALSE(await(std::move(task)));
}

TEST_F(ConfirmActionTest, NoContextCompletesFalse) { EXPECT_FALSE(await(confirmAction(nullptr, "Sure?"))); }

TEST_F(ConfirmActionTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  std::vector<QCoro::Task<bool>> open;
  expectShots(saveShots({"confirm_action", [&open](QWidget* host) -> QWidget* {
                           open.push_back(confirmAction(host, t("delete") + QStringLiteral(" #general?")));
                           return host->findChild<QDialog*>("confirmActionDialog");
                         },
                         {}, {}}));
}
