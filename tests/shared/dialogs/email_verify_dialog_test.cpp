#include "shared/dialogs/email_verify_dialog.h"

#include "core/app_kernel/l10n.h"
#include "support/test_async.h"
#include "shared/widgets/ui_test_fixture.h"
#include "shared/view_shots.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <qcoro/qcorosignal.h>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::UiTest;

namespace {

// Answers scripted statuses and records what the dialog sent.
class FakeVerifier : public EmailVerifier {
 public:
  QCoro::Task<int> verifyEmail(QString token, QString code) override {
    calls << QStringLiteral("verify %1 [%2]").arg(token, code);
    co_return verifyStatus;
  }
  QCoro::Task<int> resendVerification(QString token) override {
    calls << QStringLiteral("resend %1").arg(token);
    co_return resendStatus;
  }
  int verifyStatus = 200;
  int resendStatus = 200;
  QStringList calls;
};

// Keeps each check out until the test lets it answer, as a slow service would.
class HeldVerifier : public EmailVerifier {
 public:
  QCoro::Task<int> verifyEmail(QString token, QString code) override {
    calls << QStringLiteral("verify %1 [%2]").arg(token, code);
    co_await qCoro(&gate, &QObject::objectNameChanged);
    co_return 200;
  }
  QCoro::Task<int> resendVerification(QString) override { co_return 200; }
  void answer() { gate.setObjectName(gate.objectName() + QStringLiteral("x")); }
  QObject gate;
  QStringList calls;
};

class EmailVerifyDialogTest : public UiTest {
 protected:
  QDialog* dialog() { return find<QDialog>("emailVerifyDialog"); }
  void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
  QString errorLine() {
    auto* error = find<QLabel>("verifyError");
    return error->isVisibleTo(dialog()) ? error->text() : QString();
  }
  FakeVerifier verifier;
};

}  // namespace

TEST_F(EmailVerifyDialogTest, ShowsItsTextsAndButtonsInOrder) {
  auto task = showEmailVerifyDialog(window(), "tok-1", verifier);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(find<QLabel>("verifyTitle")->text(), t("verify_email_title"));
  EXPECT_EQ(find<QLabel>("verifySub")->text(), t("verify_email_sub"));
  EXPECT_EQ(find<QLineEdit>("verifyCode")->placeholderText(), t("twofa_code"));
  EXPECT_EQ(find<QLineEdit>("verifyCode")->contextMenuPolicy(), Qt::CustomContextMenu) << "the app's text menu";
  QStringList order;
  for (auto* b : dialog()->findChildren<QPushButton*>()) order << b->text();
  EXPECT_EQ(order, (QStringList{t("resend"), t("later"), t("verify")}));
  click("verifyLater");
  EXPECT_FALSE(await(std::move(task)));
  EXPECT_TRUE(verifier.calls.isEmpty());
}

TEST_F(EmailVerifyDialogTest, AcceptedCodeIsSentTrimmedAndCompletesTrue) {
  auto task = showEmailVerifyDialog(window(), "tok-1", verifier);
  find<QLineEdit>("verifyCode")->setText("  123456 \t");
  click("verifySubmit");
  EXPECT_TRUE(await(std::move(task)));
  EXPECT_EQ(verifier.calls, (QStringList{"verify tok-1 [123456]"}));
}

TEST_F(EmailVerifyDialogTest, ARejectedCodeStaysOpenWithTheMessage) {
  verifier.verifyStatus = 400;
  auto task = showEmailVerifyDialog(window(), "tok-1", verifier);
  find<QLineEdit>("verifyCode")->setText("000000");
  click("verifySubmit");
  EXPECT_TRUE(dialog()->isVisible());
  EXPECT_EQ(errorLine(), t("invalid_code"));
  verifier.verifyStatus = 200;
  click("verifySubmit");
  EXPECT_TRUE(await(std::move(task)));
}

TEST_F(EmailVerifyDialogTest, OneCheckPerCodeWhateverTheKeyOrButton) {
  HeldVerifier held;
  auto task = showEmailVerifyDialog(window(), "tok-1", held);
  auto* code = find<QLineEdit>("verifyCode");
  code->setText("123456");
  code->setFocus();
  QTest::keyClick(code, Qt::Key_Return);
  EXPECT_EQ(held.calls, QStringList{"verify tok-1 [123456]"}) << "one key press, one check";
  QTest::keyClick(code, Qt::Key_Enter);
  click("verifySubmit");
  EXPECT_EQ(held.calls.size(), 1) << "nothing more while the check is out";
  held.answer();
  EXPECT_TRUE(await(std::move(task)));
  EXPECT_EQ(held.calls.size(), 1);
}

TEST_F(EmailVerifyDialogTest, ResendReportsInTheErrorLineAndKeepsTheDialog) {
  auto task = showEmailVerifyDialog(window(), "tok-9", verifier);
  click("verifyResend");
  EXPECT_EQ(errorLine(), t("code_resent"));
  EXPECT_TRUE(dialog()->isVisible());
  verifier.resendStatus = 500;
  click("verifyResend");
  EXPECT_EQ(errorLine(), t("error_short"));
  EXPECT_EQ(verifier.calls, (QStringList{"resend tok-9", "resend tok-9"}));
  QTest::keyClick(dialog(), Qt::Key_Escape);
  EXPECT_FALSE(await(std::move(task)));
}

TEST_F(EmailVerifyDialogTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  verifier.verifyStatus = 400;
  std::vector<QCoro::Task<bool>> open;
  expectShots(saveShots({"email_verify", [&](QWidget* host) -> QWidget* {
                           open.push_back(showEmailVerifyDialog(host, "tok", verifier));
                           auto* d = host->findChild<QDialog*>("emailVerifyDialog");
                           d->findChild<QLineEdit*>("verifyCode")->setText("12345");
                           QTest::mouseClick(d->findChild<QPushButton*>("verifySubmit"), Qt::LeftButton);
                           return d;
                         },
                         {}, [] { QApplication::processEvents(); }}));
}
