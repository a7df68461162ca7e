// Renders the application's views to PNG files for a look by eye. Runs only
// when TAVRUNE_SHOTS_DIR names a folder.
#include "app/error_hooks.h"
#include "app/page_builders.h"
#include "app/router_view.h"
#include "app/tavrune_app.h"
#include "app/update_gate.h"
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/memory_preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "core/platform/credential_store_memory.h"
#include "core/router/page_registry.h"
#include "core/router/router.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/service_status/service_status.h"
#include "core/session/session_notifier.h"
#include "core/update/update_checker.h"
#include "core/di/provider_container.h"
#include "core/time/clock.h"
#include "features/games/connect4/presentation/connect4_board_view.h"
#include "features/games/solo/presentation/solo_connect4_page.h"
#include "features/games/solo/presentation/solo_tictactoe_page.h"
#include "features/games/solo/presentation/solo_ttt_board_view.h"
#include "shared/status/service_status_banner.h"
#include "support/fake_service.h"
#include "support/test_async.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::await;

namespace {

// One appearance to draw in. The name only goes into file names, which is why two looks can share
// the language "en" and still be kept apart.
struct Look {
  const char* name;
  bool dark;
  const char* lang;
};

class ViewShots : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = qEnvironmentVariable("TAVRUNE_SHOTS_DIR");
    // Without the folder the test fails here rather than being skipped, and its body does not run.
    ASSERT_FALSE(dir.isEmpty()) << "scripts/shots renders the pictures";
    QDir().mkpath(dir);
    // Tokens set by the tests stay in memory and out of the system's own credential store.
    SecureTokenStore::resetForTesting(std::make_shared<MemoryCredentialStore>());
  }
  void TearDown() override {
    AppSettings::resetForTesting();
    Prefs::resetForTesting();
    L10n::resetForTesting();
    // The layout direction belongs to the whole application, so that of a right-to-left look would
    // otherwise carry over into later tests.
    QApplication::setLayoutDirection(Qt::LeftToRight);
  }

  // Call this before building the widgets of a picture. The theme and language are set first
  // because applyAppSettings() comes last to put them into effect.
  void applyLook(const Look& look) {
    AppSettings::darkTheme = look.dark;
    L10n::resetForTesting();
    L10n::setLang(QString::fromLatin1(look.lang));
    TavruneApp::applyAppSettings();
  }

  // Runs pending events first so that queued layout work is in the picture. The name comes without
  // its ending, and a file already there under that name is replaced. A failed assertion leaves
  // only this method, so the caller goes on to its next picture.
  void save(QWidget& w, const QString& name) {
    QCoreApplication::processEvents();
    const QImage image = w.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
  }

  QString dir;
  const QList<Look> looks = {{"dark", true, "en"}, {"light", false, "en"}, {"ar", true, "ar"}, {"tr", false, "tr"}};
  const QList<QSize> sizes = {QSize(820, 560), QSize(1400, 900)};
};

// Answers 200 for whatever token it is given, so restoring a session needs no service.
SessionNotifier::TokenValidator ok() {
  return [](QString) -> QCoro::Task<int> { co_return 200; };
}

}  // namespace

// Four looks, two sizes and seven routes make 56 pictures, each from an application built anew so
// that no page inherits state from the one before.
TEST_F(ViewShots, Pages) {
  for (const Look& look : looks) {
    for (const QSize& size : sizes) {
      const QString suffix = QStringLiteral("%1_%2x%3").arg(QLatin1String(look.name)).arg(size.width()).arg(size.height());
      for (const char* route : {"/login", "/", "/terms", "/privacy", "/quests", "/solo", "/splash"}) {
        // Preferences are static, so the "demo" user of the previous route has to be dropped
        // before /login is drawn signed out.
        Prefs::resetForTesting();
        const bool signedIn = QLatin1String(route) != QLatin1String("/login");
        if (signedIn) {
          await(Prefs::init(std::make_shared<MemoryPreferencesStore>(QJsonObject{{"curUser", "demo"}})));
          SecureTokenStore::setCurrentToken(QStringLiteral("tok"));
        } else {
          SecureTokenStore::clearCurrent();
        }
        applyLook(look);
        // The order of these locals matters: they are destroyed in reverse, so the application
        // goes before the registry, router and session it was built on.
        SessionNotifier session(ok());
        Router router(session);
        PageRegistry registry;
        registerAppPages(registry, router, session);
        TavruneApp app(router, registry);
        app.resize(size);
        app.show();
        // The splash picture is taken with the session not yet restored; the other routes are
        // pushed only once the restore has finished.
        if (QLatin1String(route) != QLatin1String("/splash")) {
          await(session.restore());
          router.push(QString::fromLatin1(route));
        }
        // "/login" becomes "login", while "/" leaves nothing and is called "home", as in
        // page_home_dark_820x560.png.
        QString name = QString::fromLatin1(route).mid(1);
        if (name.isEmpty()) name = QStringLiteral("home");
        save(app, QStringLiteral("page_%1_%2").arg(name, suffix));
      }
    }
  }
}

// The offline games a few moves in: the user's marks, the computer's answer
// and the status line in each look.
TEST_F(ViewShots, SoloGames) {
  // With virtual time the computer's answer delay passes by advancing the clock, with no real
  // waiting.
  ScopedVirtualClock clock;
  for (const Look& look : looks) {
    applyLook(look);
    const QString suffix = QString::fromLatin1(look.name);
    // The callback gives the same number each time, so chance does not make the game differ from
    // one look to the next.
    SoloTicTacToePage ttt(2, [] { return 0.99; });
    ttt.resize(480, 640);
    ttt.show();
    QCoreApplication::processEvents();
    for (int cell : {0, 8}) {
      // A real click at the cell's centre goes through the board's own mouse handling. The delay
      // is then run out so that the computer can answer before the next move.
      QTest::mouseClick(ttt.boardView(), Qt::LeftButton, {}, ttt.boardView()->cellRect(cell).center());
      clock->advance(SoloTicTacToePage::kAnswerDelayMs);
    }
    save(ttt, QStringLiteral("solo_tictactoe_") + suffix);
    SoloConnect4Page c4(1, [] { return 0.99; });
    c4.resize(480, 640);
    c4.show();
    QCoreApplication::processEvents();
    for (int column : {3, 2, 4}) {
      QTest::mouseClick(c4.boardView(), Qt::LeftButton, {}, c4.boardView()->columnRect(column).center());
      clock->advance(SoloConnect4Page::kAnswerDelayMs);
      QCoreApplication::processEvents();
    }
    save(c4, QStringLiteral("solo_connect4_") + suffix);
  }
}

// The status banner and the crash screen as they appear over and in place
// of a page of the real root view.
TEST_F(ViewShots, BannersAndCrashScreenInTheRootView) {
  // This status is shared by the whole process, so it is cleared before each round of banners and
  // again before the test ends.
  ServiceStatus& status = ServiceStatus::instance();
  auto clearStatus = [&status] {
    status.setMaintenance(QString(), false);
    status.reportReachable();
  };
  for (const Look& look : looks) {
    for (const QSize& size : sizes) {
      const QString suffix = QStringLiteral("%1_%2x%3").arg(QLatin1String(look.name)).arg(size.width()).arg(size.height());
      Prefs::resetForTesting();
      await(Prefs::init(std::make_shared<MemoryPreferencesStore>(QJsonObject{{"curUser", "demo"}})));
      SecureTokenStore::setCurrentToken(QStringLiteral("tok"));
      applyLook(look);
      SessionNotifier session(ok());
      Router router(session);
      PageRegistry registry;
      // The crash picture depends on this throwing builder being the one used for /quests, so keep
      // it ahead of registerAppPages() below.
      registry.registerPage(RouteId::Quests, [](const RouteMatch&) -> QWidget* {
        throw std::runtime_error("quests page exploded");
      });
      registerAppPages(registry, router, session);
      TavruneApp app(router, registry);
      app.resize(size);
      app.show();
      await(session.restore());
      router.push(QStringLiteral("/store"));

      clearStatus();
      // The states from here to the cover are piled up without clearing in between, so each
      // picture shows the newest one over those before it. Changing their order would change what
      // is drawn.
      for (int i = 0; i < 3; ++i) status.reportFailure();
      save(app, QStringLiteral("banner_unreachable_") + suffix);
      status.reportAtCapacity(false, 30);
      save(app, QStringLiteral("banner_busy_") + suffix);
      status.setMaintenance(QStringLiteral("Planned maintenance until 10:00 UTC"), false);
      save(app, QStringLiteral("banner_maintenance_") + suffix);
      status.setMaintenance(QStringLiteral("We are moving to new servers. Back in about 20 minutes."), true);
      save(app, QStringLiteral("banner_cover_") + suffix);
      // Takes the cover away, which would otherwise still be set when the crash screen is drawn.
      clearStatus();

      router.push(QStringLiteral("/quests"));
      save(app, QStringLiteral("crash_in_page_") + suffix);
    }
  }
  clearStatus();
}

TEST_F(ViewShots, Overlays) {
  for (const Look& look : looks) {
    applyLook(look);
    const QString suffix = QString::fromLatin1(look.name);
    // Gives a bare window without a parent, which the caller must own. Filling the background
    // gives the overlays the palette's ground to lie on.
    auto frame = [] {
      auto* w = new QWidget();
      w->resize(1400, 900);
      w->setAutoFillBackground(true);
      return w;
    };
    {
      // The frame is declared first so that it is destroyed last. The banner lives on the stack,
      // and a parent widget deletes the children it still has, so the banner must be gone before
      // its frame.
      std::unique_ptr<QWidget> w(frame());
      ServiceStatus status;
      ServiceStatusBanner banner(w.get(), &status);
      w->show();
      for (int i = 0; i < 3; ++i) status.reportFailure();
      // The suffix here is the look alone, as in banner_unreachable_dark.png, so these files do
      // not replace those of the root view, which carry a size too.
      save(*w, QStringLiteral("banner_unreachable_") + suffix);
      status.setMaintenance(QStringLiteral("Planned maintenance until 10:00 UTC"), false);
      save(*w, QStringLiteral("banner_maintenance_") + suffix);
      status.setMaintenance(QStringLiteral("We are moving to new servers. Back in about 20 minutes."), true);
      save(*w, QStringLiteral("banner_cover_") + suffix);
    }
    {
      std::unique_ptr<QWidget> w(frame());
      tavrune::testing::FakeService service;
      // The blocked picture needs a minimum above the running version, which is why this one is
      // set so high.
      service.on("GET", "/client/version", tavrune::testing::FakeReply::json(QJsonObject{{"min", "9.0.0"}}));
      ServiceStatus status;
      UpdateChecker checker(QUrl(service.baseUrl()), status);
      ValueNotifier<bool> applying(false);
      UpdateGate gate(w.get(), &checker, &applying);
      w->show();
      // The gate is drawn only after the check has its answer. Setting the flag afterwards turns
      // the same gate from blocked to applying.
      await(checker.check());
      save(*w, QStringLiteral("update_blocked_") + suffix);
      applying.set(true);
      save(*w, QStringLiteral("update_applying_") + suffix);
    }
    {
      std::unique_ptr<QWidget> screen(crashScreen());
      screen->resize(820, 560);
      screen->show();
      save(*screen, QStringLiteral("crash_screen_") + suffix);
    }
  }
}
