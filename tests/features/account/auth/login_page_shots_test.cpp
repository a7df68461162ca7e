/*
 * Renders the login page, its dialogs and its error states to PNG files under one directory, to be
 * looked at rather than compared. Theme, language and layout direction are set application-wide
 * before a window is built; scripted service replies then push the page from one state to the
 * next, and a picture is grabbed at each stop. The checks cover little more than whether each
 * picture was written and can be read back. A variant destroys its window before the next one
 * starts, so no page carries its state over.
 */
#include "features/account/auth/login_page_env.h"

#include <QDir>
#include <QImage>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Pictures of the page for looking at: only when $TAVRUNE_SHOTS_DIR is set.
class LoginPageShots : public LoginPageEnv {
 protected:
  void SetUp() override {
    // An unset variable reads as an empty string. The fatal assertion in SetUp makes GoogleTest
    // skip the test body, though TearDown still runs.
    dir = qEnvironmentVariable("TAVRUNE_SHOTS_DIR");
    ASSERT_FALSE(dir.isEmpty()) << "scripts/shots renders the pictures";
    QDir().mkpath(dir);
  }
  // These three settings belong to the application and outlive the fixture, so they are put back
  // for whatever test runs next in the same process.
  void TearDown() override {
    QApplication::setLayoutDirection(Qt::LeftToRight);
    L10n::setLang("en");
    applyTheme(brandTheme(true));
  }

  void save(QWidget* w, const QString& name) {
    // Pending layout and paint events are handled first, otherwise the grab could show the widget
    // before its last change.
    QApplication::processEvents();
    const QString path = dir + "/" + name + ".png";
    ASSERT_TRUE(w->grab().save(path)) << path.toStdString();
    // Loading the file again also catches one that was written but can't be decoded.
    EXPECT_FALSE(QImage(path).isNull());
  }

  // Takes up to six pictures in one window, with the page moving from login through a ban, the
  // second factor and the captcha to registration. The steps build on each other: the name and
  // password typed for the ban serve the later submissions too. Variant "dark" at 820 by 560 gives
  // the tag "dark_820x560" and a first file named login_dark_820x560.png.
  void shoot(const QString& variant, const QSize& size) {
    const QString tag = variant + QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
    window = std::make_unique<QWidget>();
    window->resize(size);
    open();
    page->setGeometry(QRect(QPoint(), size));
    // The result is ignored on purpose of the picture: if the button hasn't appeared when the
    // limit runs out, the page is taken as it is.
    spinUntil([&] { return find("externalSignIn")->isVisibleTo(page); }, 500);
    save(window.get(), "login_" + tag);

    type("usernameField", "demobanned");
    type("passwordField", "pw");
    service.on("POST", "/login", FakeReply::json(QJsonObject{{"banned", true}, {"banReason", "Spam"}}, 403));
    click("loginSubmit");
    spinUntil([&] { return !page->busy() && !page->errorText().isEmpty(); });
    save(window.get(), "ban_" + tag);

    service.on("POST", "/login", FakeReply::json(QJsonObject{{"totpRequired", true}}, 401));
    click("loginSubmit");
    // A dialog that doesn't open only costs its picture. Cancelling it matters for the next step,
    // which submits the same form again.
    if (QDialog* d = dialog("twofaDialog")) {
      save(d, "twofa_" + tag);
      click("twofaCancel", d);
    }
    spinUntil([&] { return !page->busy(); });
    service.on("POST", "/login", FakeReply::json(QJsonObject{{"error", "captcha_required"}, {"sitekey", "k"}}, 429));
    click("loginSubmit");
    if (QDialog* d = dialog("captchaDialog")) {
      save(d, "captcha_" + tag);
      click("captchaCancel", d);
    }
    spinUntil([&] { return !page->busy(); });

    page->setRegisterMode(true);
    type("emailField", "demo@example.com");
    save(window.get(), "register_" + tag);
    click("loginSubmit");  // nothing ticked: an error line under the consent rows
    spinUntil([&] { return !page->errorText().isEmpty(); }, 500);
    save(window.get(), "register_error_" + tag);
    window.reset();
    QApplication::processEvents();
  }

  QString dir;
};

}  // namespace

// Four variants in two sizes make eight calls to shoot. The client id brings up the external
// sign-in button, and the two remembered accounts give the page saved accounts to show.
TEST_F(LoginPageShots, EveryVariant) {
  clientId = QString("client-1");
  SecureTokenStore::remember("demo", "t1");
  SecureTokenStore::remember("ayse_k", "t2");
  struct Variant {
    const char* name;
    bool dark;
    const char* lang;
  };
  for (const Variant& v : {Variant{"dark", true, "en"}, Variant{"light", false, "en"}, Variant{"ar", true, "ar"},
                           Variant{"ar_light", false, "ar"}}) {
    applyTheme(brandTheme(v.dark));
    L10n::setLang(v.lang);
    // Direction follows the language and not the variant's name, so "ar_light" is mirrored as
    // well.
    QApplication::setLayoutDirection(QString(v.lang) == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
    for (const QSize& size : {QSize(820, 560), QSize(1400, 900)}) shoot(v.name, size);
  }
}

// Focus rings, the dialogs' messages and the link offered when no browser
// opens, in both themes and both directions.
TEST_F(LoginPageShots, FocusAndMessages) {
  // The replacement launcher reports failure for every link, which brings up the copy button used
  // further down. It stays in place for all variants; a failed assertion inside save returns from
  // save only, so the reset at the end is still reached.
  setUrlLauncherForTesting([](const QUrl&) { return false; });
  struct Variant {
    const char* name;
    bool dark;
    const char* lang;
  };
  for (const Variant& v : {Variant{"dark", true, "en"}, Variant{"light", false, "en"}, Variant{"ar", true, "ar"}}) {
    applyTheme(brandTheme(v.dark));
    L10n::setLang(v.lang);
    QApplication::setLayoutDirection(QString(v.lang) == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
    const QString tag = QString::fromLatin1(v.name);
    window = std::make_unique<QWidget>();
    window->resize(820, 560);
    open();
    // Qt gives a widget keyboard focus only in an active window, so activation comes before
    // setFocus. The Tab reason stands for keyboard navigation, the case in which focus rings
    // matter.
    QApplication::setActiveWindow(window.get());
    find("forgotPasswordButton")->setFocus(Qt::TabFocusReason);
    save(window.get(), "focus_forgot_" + tag);
    find("loginSubmit")->setFocus(Qt::TabFocusReason);
    save(window.get(), "focus_submit_" + tag);
    find("registerTab")->setFocus(Qt::TabFocusReason);
    save(window.get(), "focus_tab_" + tag);

    service.on("POST", "/login", FakeReply::error("Wrong password for this account", 401));
    type("usernameField", "ayse");
    type("passwordField", "pw");
    click("loginSubmit");
    spinUntil([&] { return !page->busy() && !page->errorText().isEmpty(); });
    save(window.get(), "service_error_" + tag);

    service.on("POST", "/login", FakeReply::json(QJsonObject{{"error", "captcha_required"}, {"sitekey", "k"}}, 429));
    click("loginSubmit");
    if (QDialog* d = dialog("captchaDialog")) {
      d->findChild<QLineEdit*>("captchaToken")->setText("wrong");
      click("captchaConfirm", d);
    }
    spinUntil([&] { return service.count("POST", "/login") >= 3; });
    QDialog* again = nullptr;
    // The lookup is repeated on each pass because the renewed demand may be shown by another
    // dialog object. A captcha dialog counts only once its failure label is visible, which tells
    // it from the first one.
    spinUntil([&] {
      again = find<QDialog>("captchaDialog");
      return again && again->isVisible() && again->findChild<QLabel*>("captchaFailed")->isVisibleTo(again);
    });
    if (again) {
      click("captchaOpenPage", again);
      QApplication::setActiveWindow(again);
      again->findChild<QPushButton*>("linkFallbackCopy")->setFocus(Qt::TabFocusReason);
      save(again, "captcha_failed_" + tag);
      click("captchaCancel", again);
    }
    spinUntil([&] { return !page->busy(); });

    service.on("POST", "/auth/forgot", FakeReply::json(QJsonObject{}));
    click("forgotPasswordButton");
    if (QDialog* d = dialog("forgotDialog")) {
      d->findChild<QLineEdit*>("forgotEmail")->setText("a@example.com");
      click("forgotSend", d);
    }
    if (QDialog* reset = dialog("resetDialog")) {
      QApplication::setActiveWindow(reset);
      reset->findChild<QPushButton*>("resetSubmit")->setFocus(Qt::TabFocusReason);
      save(reset, "reset_focus_" + tag);
      click("resetCancel", reset);
    }

    click("bannedAppealButton");
    if (QDialog* d = dialog("appealDialog")) {
      // The name is emptied so that sending is turned down and the dialog stays open for its
      // picture.
      d->findChild<QLineEdit*>("appealUsername")->clear();
      click("appealSend", d);
      save(d, "appeal_missing_" + tag);
      click("appealCancel", d);
    }
    window.reset();
    QApplication::processEvents();
  }
  setUrlLauncherForTesting(nullptr);
}
