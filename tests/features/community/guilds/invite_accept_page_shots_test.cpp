// Renders the invite-accept page to PNG files for a look by eye. Runs only
// when TAVRUNE_SHOTS_DIR names a folder.
#include "features/community/guilds/presentation/pages/invite_accept_page.h"

#include "app/tavrune_app.h"
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/guilds_test_env.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class InviteAcceptPageShots : public GuildsEnv {
 protected:
  // A fatal assert in SetUp keeps the test body from running, so nothing is rendered without a
  // folder.
  void SetUp() override {
    dir = qEnvironmentVariable("TAVRUNE_SHOTS_DIR");
    ASSERT_FALSE(dir.isEmpty()) << "scripts/shots renders the pictures";
    QDir().mkpath(dir);
    service.on("GET", "/guilds", FakeReply::json(QJsonArray{}));
  }
  void TearDown() override {
    // An assert that ends the test early can leave a join request held, so it is dropped here.
    service.releaseHeld(FakeReply::dropped());
    AppSettings::resetForTesting();
    L10n::resetForTesting();
    // Applied last, so the application takes on the settings and language that were just reset.
    TavruneApp::applyAppSettings();
  }

  void save(QWidget& page, const QString& name) {
    // Lets pending layout and paint events run before the page is grabbed.
    QCoreApplication::processEvents();
    const QImage image = page.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
  }

  QString dir;
};

TEST_F(InviteAcceptPageShots, JoiningAndError) {
  struct Look {
    const char* name;
    bool dark;
    const char* lang;
  };
  // Four looks, two sizes and two page states give 16 pictures, with names such as
  // invite_joining_ar_light_820x560.png.
  const QList<Look> looks{{"dark", true, "en"}, {"light", false, "en"}, {"ar", true, "ar"}, {"ar_light", false, "ar"}};
  for (const Look& look : looks) {
    AppSettings::darkTheme = look.dark;
    L10n::resetForTesting();
    L10n::setLang(QString::fromLatin1(look.lang));
    TavruneApp::applyAppSettings();
    for (const QSize size : {QSize(820, 560), QSize(1400, 900)}) {
      const QString suffix =
          QStringLiteral("%1_%2x%3").arg(QLatin1String(look.name)).arg(size.width()).arg(size.height());
      {
        // Holding the reply keeps the page in its joining state while the picture is taken.
        service.on("POST", "/guilds/join", FakeReply::held());
        InviteAcceptPage page("SHOT1", read(guildsControllerProvider));
        page.resize(size);
        page.show();
        ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
        save(page, QStringLiteral("invite_joining_") + suffix);
      }
      // Released after the page is gone, so the dropped reply cannot change the picture, and the
      // next round can again wait for exactly one held request.
      service.releaseHeld(FakeReply::dropped());
      {
        service.on("POST", "/guilds/join", FakeReply::error("you are banned", 403));
        InviteAcceptPage page("SHOT2", read(guildsControllerProvider));
        page.resize(size);
        page.show();
        auto* text = page.findChild<QLabel*>("invite_error_text");
        // The label stays empty until the refusal arrives, so its text signals that the error view
        // is ready.
        ASSERT_TRUE(spinUntil([&] { return !text->text().isEmpty(); }));
        save(page, QStringLiteral("invite_error_") + suffix);
      }
    }
  }
}

}  // namespace
