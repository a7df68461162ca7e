/*
 * Drives the login page through its widgets, as a user would, and checks the requests that go out,
 * the texts shown and the state of the session. A test usually scripts the service's replies,
 * opens the page, fills in fields by object name and clicks. Replies arrive through the event
 * loop, so the tests spin until a condition holds before they check results. The external sign-in,
 * the captcha's site key and the link launcher are steered or observed through fixture members
 * such as clientId, sitekey and launched; the first two are set before open().
 */
#include "features/account/auth/login_page_env.h"
#include "support/client_replies.h"

#include "core/router/router.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class LoginPageTest : public LoginPageEnv {
 protected:
  // Gives an empty string while no snack bar exists, so a test can poll it without checking for
  // the label first.
  QString snackText() {
    auto* label = find<QLabel>("snackText");
    return label ? label->text() : QString();
  }
  // The reply shape shared by login, registration and external sign-in. Passing false for verified
  // sends a registration through the e-mail verification dialog.
  QJsonObject userReply(const QString& name, const QString& token, bool verified = true) {
    return QJsonObject{{"username", name}, {"token", token}, {"emailVerified", verified}};
  }
};

}  // namespace

// Each row expects the message of the first check that fails. The last row breaks several rules at
// once, a five-character password, no ticks and a bad address, and still expects password_min,
// which places the length check ahead of the ticks and the address.
TEST_F(LoginPageTest, FormChecksStopBeforeAnyRequestInTheirOrder) {
  open();
  struct Case {
    const char* name;
    bool registerMode;
    QString username, password, email;
    bool policy, age;
    const char* key;
  };
  const QList<Case> cases{
      {"blank name", false, "   ", "pw", "", false, false, "need_user_pass2"},
      {"no password", false, "ayse", "", "", false, false, "need_user_pass2"},
      {"two characters", true, "ab", "secret-1", "a@b", true, true, "username_rule"},
      {"inner space", true, "ay se", "secret-1", "a@b", true, true, "username_rule"},
      {"25 characters", true, QString(25, 'a'), "secret-1", "a@b", true, true, "username_rule"},
      {"five-character password", true, "ayse", "12345", "a@b", true, true, "password_min"},
      {"nothing ticked", true, "ayse", "secret-1", "a@b", false, false, "must_accept_policy"},
      {"only policy ticked", true, "ayse", "secret-1", "a@b", true, false, "must_confirm_age"},
      {"e-mail without at sign", true, "ayse", "secret-1", "ayse.example.com", true, true, "invalid_email"},
      {"e-mail checked last", true, "ayse", "12345", "nope", false, false, "password_min"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    page->setRegisterMode(c.registerMode);
    type("usernameField", c.username);
    type("passwordField", c.password);
    type("emailField", c.email);
    tick("acceptPolicyBox", c.policy);
    tick("ageBox", c.age);
    click("loginSubmit");
    // There is no wait here because the form checks run inside the click, so the message is set by
    // the time it returns.
    EXPECT_EQ(page->errorText(), t(c.key));
  }
  // One look at the end covers all rows: a single request from any of them would still be in the
  // list.
  EXPECT_TRUE(service.requests().isEmpty());
}

// Six spaces pass the length check that five characters fail, and they must arrive as six spaces.
// Name and address lose their outer blanks, so "  ab-_9  " is sent as "ab-_9". The whole body is
// compared, so an extra field would fail the test as well.
TEST_F(LoginPageTest, RegistrationSendsTheTrimmedNameAndTheUntrimmedPassword) {
  service.on("POST", "/register", FakeReply::json(userReply("ab-_9", "t-new")));
  open();
  fillRegistration("  ab-_9  ", "      ", " y@example.com ");
  click("loginSubmit");
  ASSERT_TRUE(signedInAs("ab-_9"));
  EXPECT_EQ(only("POST", "/register").json,
            QJsonValue(QJsonObject{{"username", "ab-_9"}, {"password", "      "}, {"email", "y@example.com"},
                                   {"acceptPolicy", true}, {"ageConfirmed", true}}));
}

// Three kinds of failure follow each other on one open page: a reply with a message, a reply
// without one, and a connection that is refused. The form is filled in once, so the later clicks
// also depend on the fields having kept their texts.
TEST_F(LoginPageTest, AFailedSignInKeepsTheFormAndShowsTheMessage) {
  service.on("POST", "/login", FakeReply::error("Hatalı şifre", 401));
  open();
  type("usernameField", "ayse");
  type("passwordField", "wrong-pw");
  click("loginSubmit");
  ASSERT_TRUE(idle());
  ASSERT_TRUE(spinUntil([&] { return !page->errorText().isEmpty(); }));
  EXPECT_EQ(page->errorText(), "Hatalı şifre");
  EXPECT_EQ(find<QLineEdit>("usernameField")->text(), "ayse");
  EXPECT_EQ(find<QLineEdit>("passwordField")->text(), "wrong-pw");
  EXPECT_TRUE(find<QPushButton>("loginSubmit")->isVisibleTo(page));
  EXPECT_FALSE(session().signedIn());

  service.on("POST", "/login", FakeReply::json(QJsonObject{}, 500));
  click("loginSubmit");
  ASSERT_TRUE(idle());
  EXPECT_EQ(page->errorText(), kDefaultFailText) << "the data layer's fallback text";

  useBaseUrl(refusedUrl());
  click("loginSubmit");
  // The refused attempt never reaches the fake service, so its request count stays at the two
  // earlier sign-ins.
  ASSERT_TRUE(spinUntil([&] { return !page->busy() && service.requests().size() == 2; }));
  ASSERT_TRUE(idle());
  EXPECT_FALSE(page->errorText().isEmpty()) << "the transport's message";
  EXPECT_FALSE(page->busy());
}

// The held reply keeps the request open until releaseHeld, which makes the busy state something
// the test can look at.
TEST_F(LoginPageTest, EnterWhileARequestIsUnderWaySendsNothingMore) {
  service.on("POST", "/login", FakeReply::held());
  open();
  type("usernameField", "ayse");
  type("passwordField", "pw");
  QTest::keyClick(find<QLineEdit>("passwordField"), Qt::Key_Return);
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_TRUE(page->busy());
  EXPECT_FALSE(find<QPushButton>("loginSubmit")->isVisibleTo(page)) << "the progress bar stands in";
  // Return and Enter are separate key codes in Qt, so both are tried against the running request.
  QTest::keyClick(find<QLineEdit>("passwordField"), Qt::Key_Return);
  QTest::keyClick(find<QLineEdit>("passwordField"), Qt::Key_Enter);
  QApplication::processEvents();
  EXPECT_EQ(service.count("POST", "/login"), 1);
  service.releaseHeld(FakeReply::json(userReply("ayse", "t1")));
  ASSERT_TRUE(signedInAs("ayse"));
  // Counting again after the release shows that the extra key presses weren't stored up and sent
  // once the page was free.
  EXPECT_EQ(service.count("POST", "/login"), 1);
}

// The sequence answers the first sign-in with the demand and the second with the account. Although
// the demand has status 401, totpRequired makes it a question for the user and not a failed
// sign-in.
TEST_F(LoginPageTest, ASecondFactorDemandAsksForTheCodeAndSignsInWithIt) {
  service.onSequence("POST", "/login", {FakeReply::json(QJsonObject{{"totpRequired", true}}, 401),
                                        FakeReply::json(userReply("demo2fa", "t2"))});
  open();
  type("usernameField", "demo2fa");
  type("passwordField", "pw");
  click("loginSubmit");
  QDialog* prompt = dialog("twofaDialog");
  ASSERT_NE(prompt, nullptr);
  EXPECT_FALSE(page->busy()) << "busy is cleared before the prompt";
  prompt->findChild<QLineEdit*>("twofaCode")->setText("  246810 ");
  QTest::keyClick(prompt->findChild<QLineEdit*>("twofaCode"), Qt::Key_Return);
  ASSERT_TRUE(signedInAs("demo2fa"));
  const QList<RecordedRequest> sent = service.requestsTo("POST", "/login");
  ASSERT_EQ(sent.size(), 2);
  // The second request repeats name and password and adds the code, with "  246810 " trimmed to
  // "246810".
  EXPECT_EQ(sent[1].json, QJsonValue(QJsonObject{{"username", "demo2fa"}, {"password", "pw"}, {"totp", "246810"}}));
}

// Cancelling counts as the user's choice and not as an error: the message line stays empty, and no
// second request follows the one that brought the demand.
TEST_F(LoginPageTest, CancellingTheSecondFactorLeavesThePageIdle) {
  service.on("POST", "/login", FakeReply::json(QJsonObject{{"totpRequired", true}}, 401));
  open();
  type("usernameField", "demo2fa");
  type("passwordField", "pw");
  click("loginSubmit");
  QDialog* prompt = dialog("twofaDialog");
  ASSERT_NE(prompt, nullptr);
  click("twofaCancel", prompt);
  ASSERT_TRUE(idle());
  QApplication::processEvents();
  EXPECT_EQ(page->errorText(), "");
  EXPECT_EQ(service.count("POST", "/login"), 1);
  EXPECT_FALSE(session().signedIn());
}

// Two demands come one after the other before the sign-in succeeds. The code is typed once, for
// the second request, and has to be carried into the third together with the captcha token;
// otherwise the user would be asked for it again.
TEST_F(LoginPageTest, ACaptchaDemandOpensThePageAndRetriesWithTheTokenAndTheSameCode) {
  service.onSequence("POST", "/login",
                     {FakeReply::json(QJsonObject{{"totpRequired", true}}, 401),
                      FakeReply::json(QJsonObject{{"error", "captcha_required"}}, 429),
                      FakeReply::json(userReply("ayse", "t3"))});
  open();
  type("usernameField", "ayse");
  type("passwordField", "pw");
  click("loginSubmit");
  QDialog* code = dialog("twofaDialog");
  ASSERT_NE(code, nullptr);
  code->findChild<QLineEdit*>("twofaCode")->setText("111222");
  click("twofaConfirm", code);
  QDialog* captcha = dialog("captchaDialog");
  ASSERT_NE(captcha, nullptr);
  EXPECT_EQ(captcha->findChild<QLabel*>("captchaMessage")->text(), t("captcha_msg"));
  click("captchaOpenPage", captcha);
  ASSERT_EQ(launched.size(), 1);
  // This demand names no site key, so the address ends right after "sitekey=".
  EXPECT_TRUE(launched[0].endsWith("/captcha.html?sitekey=")) << launched[0].toStdString();
  captcha->findChild<QLineEdit*>("captchaToken")->setText(" cf-token ");
  click("captchaConfirm", captcha);
  ASSERT_TRUE(signedInAs("ayse"));
  const QList<RecordedRequest> sent = service.requestsTo("POST", "/login");
  ASSERT_EQ(sent.size(), 3);
  EXPECT_EQ(sent[2].json, QJsonValue(QJsonObject{{"username", "ayse"}, {"password", "pw"}, {"totp", "111222"},
                                                 {"turnstile", "cf-token"}}));
}

// In the site key "a b&c" the blank becomes %20 and the ampersand %26. Left as it is, the
// ampersand would end the parameter and the captcha page would read only "a b".
TEST_F(LoginPageTest, CaptchaPageAddressEncodesTheSiteKey) {
  service.on("POST", "/login", FakeReply::json(QJsonObject{{"error", "captcha_required"}, {"sitekey", "a b&c"}}, 429));
  open();
  type("usernameField", "ayse");
  type("passwordField", "pw");
  click("loginSubmit");
  QDialog* captcha = dialog("captchaDialog");
  ASSERT_NE(captcha, nullptr);
  click("captchaOpenPage", captcha);
  ASSERT_EQ(launched.size(), 1);
  EXPECT_EQ(launched[0], "https://web.example/captcha.html?sitekey=a%20b%26c");
  click("captchaCancel", captcha);
  ASSERT_TRUE(idle());
  // Opening the captcha page and then cancelling sends no retry, so the count stays at the first
  // request.
  EXPECT_EQ(service.count("POST", "/login"), 1);
}

// With no site key set, registration can't ask for a captcha beforehand and goes out without a
// turnstile field. When the service then refuses over the captcha, the page shows its own
// translated text in place of the service's English one.
TEST_F(LoginPageTest, RegistrationWithoutASiteKeyGoesOutPlainAndACaptchaDemandEndsInTheMessage) {
  service.on("POST", "/register", FakeReply::error("captcha verification failed", 401));
  open();
  fillRegistration();
  click("loginSubmit");
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/register") == 1; }));
  ASSERT_TRUE(idle());
  ASSERT_TRUE(spinUntil([&] { return !page->errorText().isEmpty(); }));
  EXPECT_EQ(page->errorText(), t("captcha_register_msg"));
  EXPECT_FALSE(only("POST", "/register").jsonObject().contains("turnstile"));
}

// With a site key the order is reversed: the dialog comes first, and the count of zero while it is
// open proves that nothing has been sent. The single request that follows already carries the
// token.
TEST_F(LoginPageTest, RegistrationWithASiteKeyAsksForTheCaptchaFirst) {
  sitekey = QString("reg-key");
  service.on("POST", "/register", FakeReply::json(userReply("yeni_uye", "t4")));
  open();
  fillRegistration();
  click("loginSubmit");
  QDialog* captcha = dialog("captchaDialog");
  ASSERT_NE(captcha, nullptr) << page->errorText().toStdString() << service.requests().size();
  EXPECT_EQ(captcha->findChild<QLabel*>("captchaMessage")->text(), t("captcha_register_msg"));
  EXPECT_EQ(service.count("POST", "/register"), 0);
  captcha->findChild<QLineEdit*>("captchaToken")->setText("reg-token");
  click("captchaConfirm", captcha);
  ASSERT_TRUE(signedInAs("yeni_uye"));
  EXPECT_EQ(only("POST", "/register").jsonObject().value("turnstile"), "reg-token");
}

// The account already has a token at this point, but the session isn't opened until the dialog is
// answered. The resend request therefore has to carry the new token itself, as its authorization
// header shows. Choosing "later" still signs the user in.
TEST_F(LoginPageTest, AnUnverifiedNewAccountSeesTheVerificationDialogBeforeTheSession) {
  service.on("POST", "/register", FakeReply::json(userReply("yeni_uye", "t-unverified", false)));
  service.on("POST", "/auth/resend", FakeReply::json(QJsonObject{}));
  open();
  fillRegistration();
  click("loginSubmit");
  QDialog* verify = dialog("emailVerifyDialog");
  ASSERT_NE(verify, nullptr);
  EXPECT_FALSE(session().signedIn());
  EXPECT_TRUE(page->busy()) << "busy stays while the new account verifies";
  click("verifyResend", verify);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/auth/resend") == 1; }));
  EXPECT_EQ(only("POST", "/auth/resend").header("authorization"), "Bearer t-unverified");
  click("verifyLater", verify);
  ASSERT_TRUE(signedInAs("yeni_uye"));
  ASSERT_TRUE(idle());
}

TEST_F(LoginPageTest, ABanShowsTheComposedNoticeAndTheAppealGoesToModeration) {
  service.on("POST", "/login", FakeReply::json(QJsonObject{{"banned", true}, {"banReason", " spam "}}, 403));
  service.on("POST", "/appeal", FakeReply::json(QJsonObject{}));
  open();
  type("usernameField", " demobanned ");
  type("passwordField", "pw");
  click("loginSubmit");
  ASSERT_TRUE(idle());
  ASSERT_TRUE(spinUntil([&] { return !page->errorText().isEmpty(); }));
  // The notice has three lines: the ban text, the label with the reason, and the hint about
  // appealing. The reason " spam " is trimmed before it is put in.
  EXPECT_EQ(page->errorText(),
            t("login_banned") + "\n" + t("ban_reason") + ": spam\n" + t("login_banned_appeal"));

  click("bannedAppealButton");
  QDialog* appeal = dialog("appealDialog");
  ASSERT_NE(appeal, nullptr);
  // The appeal takes its name from the login form, trimmed from " demobanned ".
  EXPECT_EQ(appeal->findChild<QLineEdit*>("appealUsername")->text(), "demobanned");
  appeal->findChild<QPlainTextEdit*>("appealMessage")->setPlainText("  Hesabım çalınmıştı.  ");
  click("appealSend", appeal);
  ASSERT_TRUE(spinUntil([&] { return snackText() == t("appeal_sent"); }));
  // The address was left blank and is sent as an empty string, not left out. The message loses its
  // outer blanks.
  EXPECT_EQ(only("POST", "/appeal").json,
            QJsonValue(QJsonObject{{"username", "demobanned"}, {"email", ""}, {"message", "Hesabım çalınmıştı."}}));
}

// The appeal can be opened without a ban having been shown. The name is filled in from the form,
// so the empty message is what holds the request back.
TEST_F(LoginPageTest, AnAppealWithoutAMessageSendsNothing) {
  open();
  type("usernameField", "ayse");
  click("bannedAppealButton");
  QDialog* appeal = dialog("appealDialog");
  ASSERT_NE(appeal, nullptr);
  click("appealSend", appeal);
  QApplication::processEvents();
  // A count of zero would also hold if a request were merely still on its way, so the test waits
  // before it looks.
  ASSERT_TRUE(spinUntilAppAnswered());
  EXPECT_EQ(service.count("POST", "/appeal"), 0);
}

// The reply depends on the token sent: the stale one gets a 401 and the other an empty success.
// That separates the two outcomes to be told apart, a token the service refuses, which removes the
// account, and a service that can't be reached, which doesn't.
TEST_F(LoginPageTest, SavedAccountsDropARefusedTokenAndSignInOffline) {
  SecureTokenStore::remember("eski", "stale-token");
  SecureTokenStore::remember("ayse", "good-token");
  service.on("GET", "/me", [](const RecordedRequest& r) {
    return r.header("authorization") == "Bearer stale-token" ? FakeReply::error("unauthorized", 401)
                                                             : FakeReply::json(QJsonObject{});
  });
  open();
  ASSERT_NE(find("accountChip_0"), nullptr);
  EXPECT_EQ(find("accountChip_0")->property("username"), "eski");
  click("accountChipName_0");
  ASSERT_TRUE(spinUntil([&] { return !SecureTokenStore::accounts().contains("eski"); }));
  QApplication::processEvents();
  EXPECT_EQ(snackText(), t("error_occurred"));
  EXPECT_FALSE(session().signedIn());
  // Chips are numbered by position. Once "eski" is removed, "ayse" moves up to index 0, so the
  // same object name now stands for the other account.
  ASSERT_NE(find("accountChip_0"), nullptr);
  EXPECT_EQ(find("accountChip_0")->property("username"), "ayse") << "the refused chip is gone";

  useBaseUrl(refusedUrl());
  click("accountChipName_0");
  ASSERT_TRUE(signedInAs("ayse")) << "offline, the stored token still opens the session";
  EXPECT_EQ(session().token(), QString("good-token"));
}

// Covers the whole way from asking for a code to setting the password. The 404 for the first
// request is deliberate: the code dialog opens all the same, so the page doesn't show whether an
// address is known.
TEST_F(LoginPageTest, PasswordRecoveryNeedsAnAddressAndReportsTheReset) {
  service.on("POST", "/auth/forgot", FakeReply::json(QJsonObject{}, 404));
  service.onSequence("POST", "/auth/reset", {FakeReply::error("bad code", 400), FakeReply::json(QJsonObject{})});
  open();
  click("forgotPasswordButton");
  QDialog* ask = dialog("forgotDialog");
  ASSERT_NE(ask, nullptr);
  ask->findChild<QLineEdit*>("forgotEmail")->setText("no-at-sign");
  click("forgotSend", ask);
  // An address without an at sign ends the attempt: no request goes out and no code dialog opens,
  // so recovery is started afresh below.
  ASSERT_TRUE(spinUntilAppAnswered());
  EXPECT_EQ(find<QDialog>("resetDialog"), nullptr);
  EXPECT_TRUE(service.requests().isEmpty());

  click("forgotPasswordButton");
  ask = dialog("forgotDialog");
  ASSERT_NE(ask, nullptr);
  ask->findChild<QLineEdit*>("forgotEmail")->setText(" a@example.com ");
  click("forgotSend", ask);
  QDialog* reset = dialog("resetDialog");
  ASSERT_NE(reset, nullptr) << "the code dialog follows whatever the first reply said";
  EXPECT_EQ(only("POST", "/auth/forgot").json, QJsonValue(QJsonObject{{"email", "a@example.com"}}));
  reset->findChild<QLineEdit*>("resetCode")->setText(" 654321 ");
  reset->findChild<QLineEdit*>("resetPassword")->setText("new pw ");
  click("resetSubmit", reset);
  // After a wrong code the dialog stays open with its fields filled, which is why the same pointer
  // can be used to submit again. The text shown is the page's own, not the service's "bad code".
  ASSERT_TRUE(spinUntil([&] { return reset->findChild<QLabel*>("resetMessage")->isVisibleTo(reset); }));
  EXPECT_EQ(reset->findChild<QLabel*>("resetMessage")->text(), t("invalid_code"));
  click("resetSubmit", reset);
  ASSERT_TRUE(spinUntil([&] { return page->errorText() == t("reset_done"); }));
  const QList<RecordedRequest> resets = service.requestsTo("POST", "/auth/reset");
  ASSERT_EQ(resets.size(), 2);
  // The code is trimmed, but the new password keeps its trailing blank, as a password does at
  // registration.
  EXPECT_EQ(resets[1].json,
            QJsonValue(QJsonObject{{"email", "a@example.com"}, {"code", "654321"}, {"newPassword", "new pw "}}));
}

// The service asks for consent but sends no idToken. Consent is confirmed with that token in a
// second request, so without it asking the user would lead nowhere and the page reports a failure
// instead.
TEST_F(LoginPageTest, ExternalSignInWithoutAnIdentityTokenFailsWithoutADialog) {
  clientId = QString("client-1");
  authCode = GoogleAuthCode{"auth-code", "verifier", "http://127.0.0.1:43117/cb"};
  service.on("POST", "/auth/google/desktop", FakeReply::json(QJsonObject{{"consentRequired", true}}, 409));
  open();
  ASSERT_TRUE(spinUntil([&] { return find("externalSignIn")->isVisibleTo(page); }));
  click("externalSignIn");
  ASSERT_TRUE(spinUntil([&] { return page->errorText() == t("google_failed"); }));
  EXPECT_EQ(find<QDialog>("consentDialog"), nullptr);
  EXPECT_EQ(acquiredFor, QStringList{"client-1"});
  // The three parts of the authorization result are passed on under the names the service expects,
  // the redirect address included.
  EXPECT_EQ(only("POST", "/auth/google/desktop").json,
            QJsonValue(QJsonObject{{"code", "auth-code"}, {"codeVerifier", "verifier"},
                                   {"redirectUri", "http://127.0.0.1:43117/cb"}}));
  EXPECT_FALSE(page->busy());
}

// The 409 reply hands over "id-9", and the second request sends this token with both consents to
// another path. The authorization code isn't sent again.
TEST_F(LoginPageTest, ExternalConsentLeadsToTheIdentityTokenSignIn) {
  clientId = QString("client-1");
  authCode = GoogleAuthCode{"auth-code", "verifier", "http://127.0.0.1:43117/cb"};
  service.on("POST", "/auth/google/desktop",
             FakeReply::json(QJsonObject{{"consentRequired", true}, {"idToken", "id-9"}}, 409));
  service.on("POST", "/auth/google", FakeReply::json(userReply("g_user", "tg")));
  open();
  ASSERT_TRUE(spinUntil([&] { return find("externalSignIn")->isVisibleTo(page); }));
  click("externalSignIn");
  QDialog* consent = dialog("consentDialog");
  ASSERT_NE(consent, nullptr);
  auto* confirm = consent->findChild<QPushButton*>("consentConfirm");
  EXPECT_FALSE(confirm->isEnabled());
  // The boxes are looked up inside the dialog because the registration form uses the same object
  // names. Confirming needs both ticks, so the button is checked after each one.
  consent->findChild<QCheckBox*>("acceptPolicyBox")->setChecked(true);
  EXPECT_FALSE(confirm->isEnabled());
  consent->findChild<QCheckBox*>("ageBox")->setChecked(true);
  EXPECT_TRUE(confirm->isEnabled());
  click("consentConfirm", consent);
  ASSERT_TRUE(signedInAs("g_user"));
  EXPECT_EQ(only("POST", "/auth/google").json,
            QJsonValue(QJsonObject{{"idToken", "id-9"}, {"acceptPolicy", true}, {"ageConfirmed", true}}));
}

// No authCode is set, so the browser flow comes back empty, which counts as cancelled. With
// acquireThrows it fails instead. The two texts differ, so the second wait can't be met by the
// message left from the first.
TEST_F(LoginPageTest, TheBrowserFlowsFailuresHaveTheirTexts) {
  clientId = QString("client-1");
  open();
  ASSERT_TRUE(spinUntil([&] { return find("externalSignIn")->isVisibleTo(page); }));
  click("externalSignIn");
  ASSERT_TRUE(spinUntil([&] { return page->errorText() == t("google_cancelled"); }));
  acquireThrows = true;
  click("externalSignIn");
  ASSERT_TRUE(spinUntil([&] { return page->errorText() == t("google_failed"); }));
  EXPECT_FALSE(page->busy());
  EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(LoginPageTest, WithoutAClientIdThereIsNoExternalSignIn) {
  open();
  QApplication::processEvents();
  EXPECT_FALSE(find("externalSignIn")->isVisibleTo(page));
}

// The label's signal is emitted directly, which saves finding the link's position inside the text.
TEST_F(LoginPageTest, LegalLinksOpenTheWebPagesOrTheInAppPage) {
  open();
  page->setRegisterMode(true);
  auto* sentence = find<QLabel>("consentSentence");
  ASSERT_NE(sentence, nullptr);
  Q_EMIT sentence->linkActivated("privacy");
  Q_EMIT sentence->linkActivated("terms");
  EXPECT_EQ(launched, (QStringList{"https://web.example/privacy", "https://web.example/terms"}));
  // The addresses change while the page is open. The same link then leads to the in-app route, so
  // the web address must be looked up when the link is used and not when the page is built.
  ServiceAddresses none = ServerConfig::addresses();
  none.webBase.clear();
  ServerConfig::setAddresses(none);
  Q_EMIT sentence->linkActivated("privacy");
  EXPECT_EQ(routes, QStringList{"/legal/privacy"});
}

// The missing password produces an error first, so there is a message for the tab change to clear.
// The typed name has to survive the same change.
TEST_F(LoginPageTest, ModeChangesKeepTheTextsAndClearTheErrorLine) {
  open();
  type("usernameField", "ayse");
  click("loginSubmit");
  EXPECT_EQ(page->errorText(), t("need_user_pass2"));
  click("registerTab");
  EXPECT_TRUE(page->registerMode());
  EXPECT_EQ(page->errorText(), "");
  EXPECT_EQ(find<QLineEdit>("usernameField")->text(), "ayse");
  EXPECT_TRUE(find("emailField")->isVisibleTo(page));
  EXPECT_FALSE(find("forgotPasswordButton")->isVisibleTo(page));
  EXPECT_EQ(find<QPushButton>("loginSubmit")->text(), t("register"));
  click("loginTab");
  EXPECT_FALSE(find("emailField")->isVisibleTo(page));
  EXPECT_EQ(find<QPushButton>("loginSubmit")->text(), t("login"));
}

// The router shares the page's session. While signed out it answers the invite with /login but
// keeps the target, and signing in leads there with the code in capitals: abc-12 becomes ABC-12.
// Signing out brings it back to /login at once, without a wait.
TEST_F(LoginPageTest, SignInHandsOverToTheRouterWithAPendingInvite) {
  Router router(session());
  EXPECT_EQ(router.location(), "/login");
  router.go("/invite/abc-12");
  EXPECT_EQ(router.location(), "/login");
  service.on("POST", "/login", FakeReply::json(userReply("ayse", "t1")));
  open();
  type("usernameField", "ayse");
  type("passwordField", "pw");
  click("loginSubmit");
  ASSERT_TRUE(signedInAs("ayse"));
  EXPECT_EQ(router.location(), "/invite/ABC-12");
  session().signOut();
  EXPECT_EQ(router.location(), "/login");
}
