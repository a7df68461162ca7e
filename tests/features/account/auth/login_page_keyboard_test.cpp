// The sign-in page and its dialogs by keyboard alone: where focus starts,
// where Tab goes, and that Enter does what a click does, once.
#include "features/account/auth/login_page_env.h"
#include "shared/a11y/accessible_kit.h"
#include "support/client_replies.h"

#include <QAccessible>
#include <QPointer>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class LoginPageKeyboardTest : public LoginPageEnv {
 protected:
  QWidget* focused() { return window->focusWidget(); }
  QString focusedName() { return focused() ? focused()->objectName() : QStringLiteral("<none>"); }
  // Presses Tab on whatever has focus and answers where focus went.
  QString tab() {
    QWidget* from = focused();
    if (!from) return QStringLiteral("<none>");
    QTest::keyClick(from, Qt::Key_Tab);
    return focusedName();
  }
};

}  // namespace

TEST_F(LoginPageKeyboardTest, FocusStartsInTheNameFieldAndTabVisitsOnlyVisibleControls) {
  open();
  EXPECT_EQ(focusedName(), "usernameField") << "a new user types the name at once";
  QStringList walk;
  for (int i = 0; i < 8; ++i) walk << tab();
  EXPECT_EQ(walk, (QStringList{"passwordField", "forgotPasswordButton", "loginSubmit", "bannedAppealButton",
                               "loginTab", "registerTab", "usernameField", "passwordField"}))
      << "no stop without a visible control in between";
}

TEST_F(LoginPageKeyboardTest, EnterAndSpaceBothActivateAFocusedButton) {
  installAccessibleKit();
  open();
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    SCOPED_TRACE(int(key));
    auto* forgot = find<QPushButton>("forgotPasswordButton");
    forgot->setFocus(Qt::TabFocusReason);
    QTest::keyClick(forgot, key);
    QDialog* ask = dialog("forgotDialog");
    ASSERT_NE(ask, nullptr) << "the recovery dialog opens";
    click("forgotCancel", ask);
    ASSERT_TRUE(spinUntil([&] { return find<QDialog>("forgotDialog") == nullptr; }));
  }
  auto* registerTab = find<QPushButton>("registerTab");
  registerTab->setFocus(Qt::TabFocusReason);
  QTest::keyClick(registerTab, Qt::Key_Return);
  EXPECT_TRUE(page->registerMode());
  // The mode tabs read as tabs, the current one selected.
  for (const auto& [name, selected] : {std::pair{"registerTab", true}, std::pair{"loginTab", false}}) {
    SCOPED_TRACE(name);
    QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(find<QPushButton>(name));
    EXPECT_EQ(tab->role(), QAccessible::PageTab);
    EXPECT_EQ(tab->state().selected, selected);
  }
}

TEST_F(LoginPageKeyboardTest, EnterInAnyFieldOfTheFormSubmitsIt) {
  service.on("POST", "/login", FakeReply::error("Wrong password", 401));
  open();
  type("usernameField", "ayse");
  type("passwordField", "pw");
  int sent = 0;
  for (const char* field : {"usernameField", "passwordField"}) {
    SCOPED_TRACE(field);
    QTest::keyClick(find<QLineEdit>(field), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/login") == sent + 1; }));
    ASSERT_TRUE(idle());
    ++sent;
  }
  QApplication::processEvents();
  EXPECT_EQ(service.count("POST", "/login"), 2) << "one request per key press";
}

TEST_F(LoginPageKeyboardTest, EnterInTheVerificationDialogSendsTheCodeOnce) {
  service.on("POST", "/register", FakeReply::json(QJsonObject{{"username", "yeni_uye"}, {"token", "t-new"},
                                                              {"emailVerified", false}}));
  service.on("POST", "/auth/verify", FakeReply::held());
  open();
  fillRegistration();
  click("loginSubmit");
  QDialog* verify = dialog("emailVerifyDialog");
  ASSERT_NE(verify, nullptr);
  auto* code = verify->findChild<QLineEdit*>("verifyCode");
  code->setText("123456");
  code->setFocus();
  QTest::keyClick(code, Qt::Key_Return);
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  QTest::keyClick(code, Qt::Key_Return);
  click("verifySubmit", verify);
  // Answered, and every reply handled: a press that had sent again would
  // show by now.
  service.releaseHeld(FakeReply::json(QJsonObject{}));
  ASSERT_TRUE(spinUntilAppAnswered());
  EXPECT_EQ(service.count("POST", "/auth/verify"), 1) << "a code is used once, whatever the key or button";
  ASSERT_TRUE(signedInAs("yeni_uye"));
  EXPECT_EQ(service.count("POST", "/auth/verify"), 1);
}

TEST_F(LoginPageKeyboardTest, EnterInEitherResetFieldSubmitsTheCodeOnce) {
  service.on("POST", "/auth/forgot", FakeReply::json(QJsonObject{}));
  open();
  click("forgotPasswordButton");
  QDialog* ask = dialog("forgotDialog");
  ASSERT_NE(ask, nullptr);
  auto* email = ask->findChild<QLineEdit*>("forgotEmail");
  email->setText("a@example.com");
  QTest::keyClick(email, Qt::Key_Return);
  QDialog* reset = dialog("resetDialog");
  ASSERT_NE(reset, nullptr) << "Enter sends the address";
  EXPECT_EQ(service.count("POST", "/auth/forgot"), 1);

  service.on("POST", "/auth/reset", FakeReply::error("bad code", 400));
  auto* code = reset->findChild<QLineEdit*>("resetCode");
  auto* password = reset->findChild<QLineEdit*>("resetPassword");
  code->setText("111111");
  password->setText("new-pw");
  int sent = 0;
  for (QLineEdit* field : {code, password}) {
    SCOPED_TRACE(field->objectName().toStdString());
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/auth/reset") == sent + 1; }));
    ++sent;
    ASSERT_TRUE(spinUntil([&] { return reset->findChild<QLabel*>("resetMessage")->isVisibleTo(reset); }));
    ASSERT_TRUE(spinUntil([&] { return reset->findChild<QPushButton*>("resetSubmit")->isEnabled(); }));
  }

  service.on("POST", "/auth/reset", FakeReply::held());
  QTest::keyClick(code, Qt::Key_Return);
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  QTest::keyClick(password, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(service.count("POST", "/auth/reset"), 3) << "nothing more while a code is out";
  service.releaseHeld(FakeReply::json(QJsonObject{}));
  ASSERT_TRUE(spinUntil([&] { return page->errorText() == t("reset_done"); }));
}

TEST_F(LoginPageKeyboardTest, EnterInAPromptFieldConfirmsItOnce) {
  service.onSequence("POST", "/login", {FakeReply::json(QJsonObject{{"totpRequired", true}}, 401),
                                        FakeReply::json(QJsonObject{{"username", "ayse"}, {"token", "t1"}})});
  open();
  type("usernameField", "ayse");
  type("passwordField", "pw");
  click("loginSubmit");
  QDialog* prompt = dialog("twofaDialog");
  ASSERT_NE(prompt, nullptr);
  auto* code = prompt->findChild<QLineEdit*>("twofaCode");
  code->setText("246810");
  QTest::keyClick(code, Qt::Key_Return);
  ASSERT_TRUE(signedInAs("ayse"));
  QApplication::processEvents();
  EXPECT_EQ(service.count("POST", "/login"), 2);
}

TEST_F(LoginPageKeyboardTest, AFocusedDialogButtonTakesEnterItself) {
  service.on("POST", "/auth/forgot", FakeReply::json(QJsonObject{}));
  open();
  click("forgotPasswordButton");
  QDialog* ask = dialog("forgotDialog");
  ASSERT_NE(ask, nullptr);
  ask->findChild<QLineEdit*>("forgotEmail")->setText("a@example.com");
  auto* cancel = ask->findChild<QPushButton*>("forgotCancel");
  cancel->setFocus(Qt::TabFocusReason);
  QTest::keyClick(cancel, Qt::Key_Return);
  ASSERT_TRUE(spinUntil([&] { return find<QDialog>("forgotDialog") == nullptr; }));
  QApplication::processEvents();
  EXPECT_EQ(service.count("POST", "/auth/forgot"), 0) << "Enter on the focused cancel cancels";
  EXPECT_EQ(find<QDialog>("resetDialog"), nullptr);
}
