/*
 * Drives the login page through its states and saves a picture of each as a PNG. The test sets
 * theme, language and text direction, then a helper builds a new window for each size, submits the
 * form against prepared replies and photographs the outcome. The steps in the helper share one
 * page, so each submit must be finished before the next begins.
 */
#include "features/auth/login_page_env.h"

#include <QDir>
#include <QImage>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Pictures of the page for looking at: only when $TAVRUNE_SHOTS_DIR is set.
class LoginPageShots : public LoginPageEnv {
 protected:
  void SetUp() override {
    dir = qEnvironmentVariable("TAVRUNE_SHOTS_DIR");
    // The skip returns from here at once, so no directory is made and the test body does not run.
    if (dir.isEmpty()) GTEST_SKIP() << "TAVRUNE_SHOTS_DIR not set";
    QDir().mkpath(dir);
  }
  // Direction, language and theme belong to the whole process and would carry over into later
  // tests.
  void TearDown() override {
    QApplication::setLayoutDirection(Qt::LeftToRight);
    L10n::setLang("en");
    applyTheme(brandTheme(true));
  }

  void save(QWidget* w, const QString& name) {
    // Lets pending layout and paint events finish before the widget is grabbed.
    QApplication::processEvents();
    const QString path = dir + "/" + name + ".png";
    ASSERT_TRUE(w->grab().save(path)) << path.toStdString();
    EXPECT_FALSE(QImage(path).isNull());
  }

  void shoot(const QString& variant, const QSize& size) {
    // For example, "dark" at 820 by 560 gives login_dark_820x560.png.
    const QString tag = variant + QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
    window = std::make_unique<QWidget>();
    window->resize(size);
    open();
    page->setGeometry(QRect(QPoint(), size));
    spinUntil([&] { return find("externalSignIn")->isVisibleTo(page); }, 500);
    save(window.get(), "login_" + tag);

    type("usernameField", "demobanned");
    type("passwordField", "pw");
    service.on("POST", "/login", FakeReply::json(QJsonObject{{"banned", true}, {"banReason", "Spam"}}, 403));
    click("loginSubmit");
    // Waits for the error text as well, so the picture shows the ban and not the page before it.
    spinUntil([&] { return !page->busy() && !page->errorText().isEmpty(); });
    save(window.get(), "ban_" + tag);

    service.on("POST", "/login", FakeReply::json(QJsonObject{{"totpRequired", true}}, 401));
    click("loginSubmit");
    if (QDialog* d = dialog("twofaDialog")) {
      save(d, "twofa_" + tag);
      // Cancelling closes the dialog and lets the page leave its busy state, which the wait below
      // needs before the next submit.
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
    window.reset();
    QApplication::processEvents();
  }

  QString dir;
};

}  // namespace

TEST_F(LoginPageShots, EveryVariant) {
  clientId = QString("client-1");
  SecureTokenStore::remember("demo", "t1");
  SecureTokenStore::remember("ayse_k", "t2");
  struct Variant {
    const char* name;
    bool dark;
    const char* lang;
  };
  // Four variants in two sizes give eight runs of up to five pictures each.
  for (const Variant& v : {Variant{"dark", true, "en"}, Variant{"light", false, "en"}, Variant{"ar", true, "ar"},
                           Variant{"ar_light", false, "ar"}}) {
    applyTheme(brandTheme(v.dark));
    L10n::setLang(v.lang);
    QApplication::setLayoutDirection(QString(v.lang) == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
    for (const QSize& size : {QSize(820, 560), QSize(1400, 900)}) shoot(v.name, size);
  }
}
