/*
 * Runs the app's window with its router, page registry and session, and checks what the user
 * meets: the first page, the ways back, the layers over the pages, rebuilds after a setting and
 * the marking of activity. The fixture's start() builds these parts on each other and restores the
 * session; the result moves the router, and the router view shows the matching page. Much of the
 * state is process-wide, so resetState() clears it around each test. Many changes reach the window
 * on a later turn of the event loop, so tests turn the loop before they look.
 */
#include "features/home/shell/presentation/controllers/home_shell_controller.h"
#include "features/home/shell/presentation/pages/home_page.h"
#include "app/activity_filters.h"
#include "app/error_hooks.h"
#include "app/page_builders.h"
#include "app/placeholder_page.h"
#include "app/router_view.h"
#include "app/tavrune_app.h"
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/revision_counter.h"
#include "core/app_kernel/memory_preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "core/di/provider_container.h"
#include "core/logging/app_logger.h"
#include "core/platform/credential_store_memory.h"
#include "core/router/page_registry.h"
#include "core/router/pending_codes.h"
#include "core/router/route_table.h"
#include "core/router/router.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "core/service_status/service_status.h"
#include "core/session/session_notifier.h"
#include "core/time/clock.h"
#include "features/account/legal/presentation/legal_page.h"
#include "features/voice/voice/presentation/views/voice_pip.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/status/service_status_banner.h"
#include "shared/theme/brand.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/full_screen_layer.h"
#include "support/api_base.h"
#include "support/fake_service.h"
#include "support/test_async.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QDialog>
#include <QTimer>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::FakeReply;
using tavrune::testing::FakeService;

namespace {

// Puts the process-wide state back to a fresh start. The service addresses and the service status
// are not among it, so a test that changes those restores them itself.
void resetState() {
  AppSettings::resetForTesting();
  Prefs::resetForTesting();
  L10n::resetForTesting();
  // A new in-memory store forgets the tokens of the test before and keeps the tests out of the
  // system's own credential store.
  SecureTokenStore::resetForTesting(std::make_shared<MemoryCredentialStore>());
  PendingInvite::resetForTesting();
  PendingReferral::resetForTesting();
  PendingGuestLink::resetForTesting();
  LaunchUrl::set(QUrl());
  resetAppContainerForTests();
  ErrorHooks::resetForTesting();
  AppLogger::instance().clear();
  // The direction belongs to the whole application, so a right-to-left language in one test would
  // otherwise carry over to the next.
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

// Stands in for the request to the service: whatever the token, the session gets this HTTP status
// as the verdict, with no network involved.
SessionNotifier::TokenValidator answering(int status) {
  return [status](QString) -> QCoro::Task<int> { co_return status; };
}

class RootViewTest : public ::testing::Test {
 protected:
  void SetUp() override { resetState(); }
  void TearDown() override {
    // The window goes first, then the router it shows, so the resets do not run under a live
    // window.
    app.reset();
    router.reset();
    resetState();
  }

  // A stored session ("curUser" and the current token) when `user` is set.
  void storeSession(const QString& user, const QString& token) {
    auto prefs = std::make_shared<MemoryPreferencesStore>(QJsonObject{{"curUser", user}});
    await(Prefs::init(prefs));
    // The current token and the saved account, as a sign-in leaves them.
    SecureTokenStore::remember(user, token);
  }

  // What the start should find, such as a stored session or a launch link, must be set before this
  // call, because restore() runs inside it. An empty validator leaves the check of the token to
  // the session's own request.
  void start(SessionNotifier::TokenValidator validator) {
    session = std::make_unique<SessionNotifier>(std::move(validator));
    router = std::make_unique<Router>(*session);
    // Also drops a page that a test registered beforehand, so the test with the failing page wires
    // the parts itself instead of calling start().
    registry.clear();
    registerAppPages(registry, *router, *session);
    app = std::make_unique<TavruneApp>(*router, registry);
    app->resize(1000, 700);
    app->show();
    await(session->restore());
    QCoreApplication::processEvents();
  }

  // Ask again after each navigation or rebuild: the view may have put another widget in place of
  // the one returned before.
  QWidget* page() const { return app->routerView()->currentPage(); }

  // The order matters: members are destroyed from the last to the first, so the window goes before
  // the router and the router before the session it was built on.
  PageRegistry registry;
  std::unique_ptr<SessionNotifier> session;
  std::unique_ptr<Router> router;
  std::unique_ptr<TavruneApp> app;
};

}  // namespace

// The first page follows the stored session as the stand-in service judges
// it: only a 401 drops the session, an unreachable service keeps it.
TEST_F(RootViewTest, TheStoredSessionAndTheServiceDecideTheFirstPage) {
  struct Case {
    const char* name;
    bool stored;
    std::optional<FakeReply> reply;  // none: nothing listens at the address
    const char* location;
  };
  const Case cases[] = {
      {"no stored session", false, FakeReply::json(QJsonObject{{"username", "demo"}}), "/login"},
      {"answered", true, FakeReply::json(QJsonObject{{"username", "demo"}}), "/"},
      {"dead token", true, FakeReply::error("unauthorized", 401), "/login"},
      {"server error", true, FakeReply::error("boom", 500), "/"},
      {"connection dropped", true, FakeReply::dropped(), "/"},
      {"nothing listening", true, std::nullopt, "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // start() replaces the session, so the window and the router built on the previous one have to
    // go first.
    app.reset();
    router.reset();
    resetState();
    auto service = std::make_unique<FakeService>();
    // The address is taken while the service runs. Where the case has no reply, the service is
    // destroyed below, which leaves an address with nothing behind it.
    tavrune::testing::pointApiAt(service->baseUrl());
    if (c.reply) {
      service->on("GET", "/me", *c.reply);
    } else {
      service.reset();
    }
    setAppContainer(std::make_shared<ProviderContainer>());
    if (c.stored) storeSession(QStringLiteral("demo"), QStringLiteral("demo-session-token"));

    start({});  // GET "/me" on the shared client
    EXPECT_EQ(router->location(), QString::fromLatin1(c.location));
    if (service) {
      // Without a stored session the service is not asked at all, even though it would have
      // answered with a user.
      EXPECT_EQ(service->count("GET", "/me") > 0, c.stored);
      if (c.stored) {
        EXPECT_EQ(service->last("GET", "/me")->header("Authorization"), QStringLiteral("Bearer demo-session-token"));
      }
    }
    if (QLatin1String(c.location) == QLatin1String("/")) {
      auto* frame = qobject_cast<HomePage*>(page());
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(frame->shell().username(), QStringLiteral("demo"));
      EXPECT_NE(frame->findChild<QWidget*>(QStringLiteral("pane_placeholder")), nullptr);
      // Here the session survived: the current user is still set, also after an error 500 or a
      // dropped connection.
      EXPECT_EQ(Prefs::currentUser(), std::optional<QString>(QStringLiteral("demo")));
    } else {
      // Being signed out clears the current user and the current token, while the saved account
      // stays in the list.
      EXPECT_FALSE(session->signedIn());
      EXPECT_FALSE(Prefs::currentUser().has_value());
      EXPECT_FALSE(SecureTokenStore::currentToken().has_value());
      if (c.stored) EXPECT_TRUE(SecureTokenStore::accounts().contains(QStringLiteral("demo"))) << "the login page still offers it";
    }
  }
  // pointApiAt() changed the addresses for the whole process, and resetState() does not put them
  // back.
  ServerConfig::setAddresses(ServiceAddresses::defaults());
  // The failed requests above count towards the process-wide status.
  ServiceStatus::instance().reportReachable();
}

TEST_F(RootViewTest, AnInviteFromTheLaunchLinkOpensAfterSignIn) {
  LaunchUrl::set(QUrl(QStringLiteral("tavrune://open?invite=abc-12")));
  start(answering(200));
  // Nobody is signed in, so the login page comes first and the code has to wait for the sign-in.
  EXPECT_EQ(router->location(), QStringLiteral("/login"));
  session->signIn(QStringLiteral("demo"), QStringLiteral("tok"));
  QCoreApplication::processEvents();
  // The code was written in small letters in the link and arrives in capitals: abc-12 becomes
  // ABC-12.
  EXPECT_EQ(router->location(), QStringLiteral("/invite/ABC-12"));
}

TEST_F(RootViewTest, AGuestLinkFromTheLaunchOpensTheGuestPageAndKeepsTheSession) {
  // The route sits in the fragment, after the #, and wins over the home page that a stored session
  // would open.
  LaunchUrl::set(QUrl(QStringLiteral("https://web.example/#/g/AB12")));
  storeSession(QStringLiteral("demo"), QStringLiteral("tok"));
  start(answering(200));
  EXPECT_EQ(router->location(), QStringLiteral("/g/AB12"));
  ASSERT_NE(page(), nullptr);
  // The name may be on the page itself or on a widget inside it; findChild() looks only at
  // descendants, so both are tried.
  EXPECT_TRUE(page()->objectName() == QLatin1String("guest_game_page") ||
              page()->findChild<QWidget*>(QStringLiteral("guest_game_page")) != nullptr);
  EXPECT_EQ(session->token(), std::optional<QString>(QStringLiteral("tok")));
}

TEST_F(RootViewTest, EveryRouteHasAPageAndEachBuilds) {
  storeSession(QStringLiteral("demo"), QStringLiteral("tok"));
  start(answering(200));
  EXPECT_TRUE(registry.missing().isEmpty());
  for (const RouteDef& def : routeTable()) {
    // The splash page has its own check at the end, with a session that has not been restored.
    if (def.id == RouteId::Splash || def.id == RouteId::Login || def.id == RouteId::InviteAccept) continue;
    QString path = def.pattern;
    // Fills each parameter of the pattern with a value: a part such as :code becomes x1, so the
    // path can be opened.
    path.replace(QRegularExpression(QStringLiteral(":[A-Za-z]+")), QStringLiteral("x1"));
    router->go(path);
    QCoreApplication::processEvents();
    // A redirect would show some other page and let the checks below pass for the wrong route.
    ASSERT_EQ(router->current().id, def.id) << path.toStdString();
    ASSERT_NE(page(), nullptr) << path.toStdString();
    // A builder that throws still yields a page, the crash screen, so a page that is not null
    // proves too little.
    EXPECT_NE(page()->objectName(), QStringLiteral("crash_screen")) << path.toStdString();
    // A page not built yet says which page it stands for.
    auto* placeholder = page()->findChild<PlaceholderPage*>();
    if (!placeholder) placeholder = qobject_cast<PlaceholderPage*>(page());
    const QString key = placeholderTitleKey(int(def.id));
    if (placeholder && !key.isEmpty()) {
      EXPECT_EQ(placeholder->title(), t(key)) << path.toStdString();
      // A title equal to its own key counts as a missing text.
      EXPECT_NE(placeholder->title(), key) << "a title key without a text: " << key.toStdString();
    }
  }
  // Reached while the session loads, and signed out.
  SessionNotifier loading(answering(200));
  Router splashRouter(loading);
  RouterView view(splashRouter, registry);
  EXPECT_EQ(view.currentPage()->objectName(), QStringLiteral("splash_screen"));
}

TEST_F(RootViewTest, LegalRoutesShowTheRightDocument) {
  storeSession(QStringLiteral("demo"), QStringLiteral("tok"));
  start(answering(200));
  struct Case {
    const char* path;
    const char* kind;
  };
  for (const Case& c : {Case{"/terms", "terms"}, Case{"/privacy", "privacy"}, Case{"/legal/privacy", "privacy"},
                        Case{"/legal/cookies", "cookies"}}) {
    // Pushed, not replaced: the four documents lie on top of each other, and one step back from
    // /legal/cookies ends at /legal/privacy.
    router->push(QString::fromLatin1(c.path));
    QCoreApplication::processEvents();
    auto* legal = qobject_cast<LegalPage*>(page());
    ASSERT_NE(legal, nullptr) << c.path;
    EXPECT_EQ(legal->kind(), QString::fromLatin1(c.kind));
  }
  // Back pops to the page below.
  auto* back = page()->findChild<QAbstractButton*>(QStringLiteral("legal_back"));
  ASSERT_NE(back, nullptr);
  back->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(router->location(), QStringLiteral("/legal/privacy"));
}

// Every way back leaves a pushed page as its arrow does, and lands the
// keyboard on the page below, not nowhere.
TEST_F(RootViewTest, EscapeAltLeftAndTheBackButtonsLeaveAPushedPage) {
  storeSession(QStringLiteral("demo"), QStringLiteral("tok"));
  start(answering(200));
  // Keyboard focus needs an active window; without it focusWidget() could be null and the checks
  // of the focus would mean nothing.
  QApplication::setActiveWindow(app.get());
  struct Case {
    const char* name;
    std::function<void(QWidget*)> press;
  };
  const QList<Case> cases{
      {"Escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
      {"Alt+Left", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Left, Qt::AltModifier); }},
      {"the keyboard's back key", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Back); }},
      {"the mouse's back button", [](QWidget* w) { QTest::mouseClick(w, Qt::BackButton, {}, w->rect().center()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each way back returns to this location, so the next case starts from the same page.
    const QString below = router->location();
    router->push(QStringLiteral("/terms"));
    // Several turns, since work done in one turn can queue more for the next, and the focus must
    // have settled before it is checked.
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    ASSERT_NE(qobject_cast<LegalPage*>(page()), nullptr);
    // The key goes where a real one would, to the widget with the focus; the page is only the
    // fallback.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : page();
    EXPECT_TRUE(page()->isAncestorOf(QApplication::focusWidget())) << "the page opened without the focus";
    c.press(target);
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(router->location(), below);
    EXPECT_TRUE(QApplication::focusWidget() && page()->isAncestorOf(QApplication::focusWidget()))
        << "the keyboard went nowhere after the way back";
  }
}

// The strip of an unhealthy service sits above the page, not over it: the
// page's back arrow stays where the user can press it.
TEST_F(RootViewTest, TheServiceStripMovesThePageDownInsteadOfCoveringIt) {
  storeSession(QStringLiteral("demo"), QStringLiteral("tok"));
  start(answering(200));
  router->push(QStringLiteral("/terms"));
  QCoreApplication::processEvents();
  auto* back = page()->findChild<QAbstractButton*>(QStringLiteral("legal_back"));
  ASSERT_NE(back, nullptr);
  // The banner and the arrow have different parents, so both are mapped to the window's
  // coordinates before they are compared.
  const auto onWindow = [this](QWidget* w) { return QRect(w->mapTo(app.get(), QPoint(0, 0)), w->size()); };

  ServiceStatus& status = ServiceStatus::instance();
  // Three failures in a row are enough to bring up the strip.
  for (int i = 0; i < 3; ++i) status.reportFailure();
  QCoreApplication::processEvents();
  ServiceStatusBanner* banner = app->statusBanner();
  ASSERT_EQ(banner->mode(), QStringLiteral("strip"));
  EXPECT_FALSE(onWindow(banner).intersects(onWindow(back)));
  // The view starts where the strip ends: in a window of 1000 x 700 with a strip 40 high, it would
  // be 1000 x 660 at y = 40.
  EXPECT_EQ(app->routerView()->geometry(), app->rect().adjusted(0, banner->height(), 0, 0));
  // Asks for the topmost widget at the arrow's centre, which fails if anything invisible lies over
  // it as well.
  EXPECT_EQ(QApplication::widgetAt(back->mapToGlobal(back->rect().center())), back);

  app->resize(700, 700);  // a narrower window may wrap the strip: the page follows
  QCoreApplication::processEvents();
  EXPECT_EQ(app->routerView()->geometry(), app->rect().adjusted(0, banner->height(), 0, 0));

  status.reportReachable();
  QCoreApplication::processEvents();
  EXPECT_EQ(banner->mode(), QStringLiteral("none"));
  // With the strip gone, the page gets the whole window back.
  EXPECT_EQ(app->routerView()->geometry(), app->rect());
}

TEST_F(RootViewTest, APageThatFailsToBuildShowsTheCrashScreenInItsPlace) {
  QStringList reports;
  // Installed before the page is opened, so that the failure of its builder ends up in reports.
  ErrorHooks::install([&reports](QString error, std::optional<QString>, QString source) -> QCoro::Task<> {
    reports << source + QStringLiteral(": ") + error;
    co_return;
  });
  // Registered ahead of registerAppPages(), which leaves this builder in place.
  registry.registerPage(RouteId::Quests, [](const RouteMatch&) -> QWidget* {
    throw std::runtime_error("quests page exploded");
  });
  storeSession(QStringLiteral("demo"), QStringLiteral("tok"));
  // start() registers the app pages without replacing the failing one.
  session = std::make_unique<SessionNotifier>(answering(200));
  router = std::make_unique<Router>(*session);
  registerAppPages(registry, *router, *session);
  app = std::make_unique<TavruneApp>(*router, registry);
  app->resize(1000, 700);
  app->show();
  await(session->restore());

  router->push(QStringLiteral("/quests"));
  QCoreApplication::processEvents();
  ASSERT_EQ(page()->objectName(), QStringLiteral("crash_screen"));
  EXPECT_EQ(page()->findChild<QLabel*>(QStringLiteral("crash_screen_text"))->text(), t("crash_screen_msg"));
  // The hook above joins the source and the error with a colon, so this checks both where the
  // error came from and what it said.
  EXPECT_TRUE(reports.contains(QStringLiteral("ui-toolkit: quests page exploded")));
  bool logged = false;
  // Becomes true as soon as one line is both an error and carries the message; other lines do not
  // set it back.
  for (const auto& e : AppLogger::instance().lines()) logged |= e.level == LogLevel::Error && e.message.contains("quests page exploded");
  EXPECT_TRUE(logged);

  router->push(QStringLiteral("/store"));
  QCoreApplication::processEvents();
  EXPECT_EQ(page()->objectName(), QStringLiteral("placeholder_page")) << "the rest keeps working";
}

TEST_F(RootViewTest, ArabicTurnsTheWholeWindowRightToLeft) {
  start(answering(200));
  EXPECT_EQ(app->layoutDirection(), Qt::LeftToRight);
  L10n::setLang(QStringLiteral("ar"));
  QCoreApplication::processEvents();
  // The direction is set on the application, and the window and the page take it over; going back
  // to English has to undo it.
  EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(app->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(page()->layoutDirection(), Qt::RightToLeft);
  L10n::setLang(QStringLiteral("en"));
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
}

TEST_F(RootViewTest, ALanguageChangeRebuildsEveryTextAndKeepsThePage) {
  storeSession(QStringLiteral("demo"), QStringLiteral("tok"));
  start(answering(200));
  router->push(QStringLiteral("/settings"));
  QCoreApplication::processEvents();
  // Counted after the push, so that the difference below comes from the language alone.
  const int builds = app->buildCount();
  L10n::setLang(QStringLiteral("de"));
  QCoreApplication::processEvents();
  EXPECT_EQ(app->buildCount(), builds + 1);
  // The location survives the rebuild because the router is not part of what is built anew.
  EXPECT_EQ(router->location(), QStringLiteral("/settings"));
  auto* settings = qobject_cast<PlaceholderPage*>(page());
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->title(), QStringLiteral("Einstellungen"));
}

// A language, an accent or a text size chosen from a control of a page:
// the frame is built anew once the control's handler has returned, so the
// handler still runs on its own page; several changes in one turn build once.
TEST_F(RootViewTest, ASettingChangedFromAControlRebuildsTheFrameAfterItsHandler) {
  storeSession(QStringLiteral("demo"), QStringLiteral("tok"));
  start(answering(200));
  router->push(QStringLiteral("/settings"));
  QCoreApplication::processEvents();
  // The cases build on each other: each one starts from the settings the one before left, so each
  // is a real change. The last makes two changes in one turn and still expects one build.
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"language", [] { L10n::setLang(QStringLiteral("de")); }},
      {"accent", [] { setAccent(QColor::fromRgba(0xFF3BA55D)); }},
      {"text size", [] {
         // Writing the field tells nobody; raising the revision is what makes the app take the new
         // size.
         AppSettings::textScale = 1.3;
         L10n::revision().raise();
       }},
      {"language and accent together", [] {
         L10n::setLang(QStringLiteral("en"));
         setAccent(QColor::fromRgba(0xFF5865F2));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int builds = app->buildCount();
    // A child of the page, so a rebuild during the handler would destroy the very control whose
    // handler is running.
    auto* control = new QPushButton(page());
    // Turns null if the page is deleted, which lets the handler test for it without touching a
    // dead widget.
    QPointer<QWidget> shownPage(page());
    bool ran = false;
    QObject::connect(control, &QPushButton::clicked, control, [&, control] {
      c.change();
      // Still this page and this control, as the handler goes on with them.
      EXPECT_TRUE(shownPage);
      EXPECT_EQ(control->parentWidget(), shownPage.data());
      EXPECT_EQ(app->buildCount(), builds) << "the frame was rebuilt under the handler";
      ran = true;
    });
    // click() runs the handler before it returns; the rebuild has to wait for the turn of the loop
    // further down.
    control->click();
    ASSERT_TRUE(ran);
    QCoreApplication::processEvents();
    EXPECT_EQ(app->buildCount(), builds + 1);
    EXPECT_EQ(router->location(), QStringLiteral("/settings"));
  }
}

// A page over the whole window (a match) opens over the pages but under the
// app-wide layers, across a rebuild too, and below the service strip.
TEST_F(RootViewTest, AFullScreenLayerStaysUnderTheAppWideLayers) {
  storeSession(QStringLiteral("demo"), QStringLiteral("tok"));
  start(answering(200));
  FullScreenLayer* layer = FullScreenLayer::open(page(), new QWidget);
  ASSERT_NE(layer, nullptr);
  QPointer<FullScreenLayer> open(layer);
  // Qt keeps sibling widgets in stacking order in children(), the later ones on top. So the router
  // view must come before the layer, and each app-wide layer after it.
  const auto stackedUnderTheAppWideLayers = [this, layer] {
    const QObjectList order = app->children();
    const qsizetype at = order.indexOf(layer);
    // An index below zero means that the layer is not a child of the window at all.
    if (at < 0 || order.indexOf(app->routerView()) > at) return false;
    for (const char* name : {"voice_pip", "incoming_call_banner", "update_gate", "service_status_banner"}) {
      QWidget* appWide = app->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
      if (!appWide || order.indexOf(appWide) < at) return false;
    }
    return true;
  };
  EXPECT_EQ(layer->parentWidget(), app.get());
  EXPECT_TRUE(stackedUnderTheAppWideLayers());
  EXPECT_EQ(layer->geometry(), app->rect());

  // Makes the window build its frame anew while the layer is open, which must neither close the
  // layer nor change its place in the stack.
  L10n::setLang(QStringLiteral("de"));
  QCoreApplication::processEvents();
  ASSERT_TRUE(open) << "the rebuild closed the match";
  EXPECT_TRUE(stackedUnderTheAppWideLayers()) << "after the rebuild";

  ServiceStatus& status = ServiceStatus::instance();
  for (int i = 0; i < 3; ++i) status.reportFailure();
  QCoreApplication::processEvents();
  ASSERT_EQ(app->statusBanner()->mode(), QStringLiteral("strip"));
  // While the strip shows, the layer takes the area of the pages and not the whole window; once
  // the service is reachable it covers the window again.
  EXPECT_EQ(layer->geometry(), app->routerView()->geometry()) << "the strip covers the game's top bar";
  status.reportReachable();
  QCoreApplication::processEvents();
  EXPECT_EQ(layer->geometry(), app->rect());
  layer->close();
}

// A game opened from a sheet's prompt (a tournament's match) is in front at
// once: the sheet goes first, so the first click reaches the game.
TEST_F(RootViewTest, AFullScreenLayerClosesTheSheetsOverThePagesFirst) {
  storeSession(QStringLiteral("demo"), QStringLiteral("tok"));
  start(answering(200));
  // Held by a QPointer because the sheet may be hidden or deleted while the layer is up, and the
  // checks have to cope with both.
  QPointer<BottomSheet> sheet = BottomSheet::open(page(), new QLabel(QStringLiteral("bracket")));
  ASSERT_TRUE(sheet);
  // Lets the sheet finish opening; otherwise its absence later on would prove nothing.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(sheet->isVisible());
  FullScreenLayer* layer = FullScreenLayer::open(page(), new QWidget);
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return !sheet || !sheet->isVisible(); }))
      << "the sheet stayed over the game";
  layer->close();
  // The game closed: the user is back where it was opened from.
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return sheet && sheet->isVisible(); })) << "the sheet did not come back";
}

// The lists a played match changes read again once its game closes, on
// every page that shows one; a layer that is no game (a recording) and a
// list already gone ask nothing.
TEST_F(RootViewTest, AGameClosingReloadsTheListsThatWatchForIt) {
  storeSession(QStringLiteral("demo"), QStringLiteral("tok"));
  start(answering(200));
  int reloads = 0;
  auto* list = new QWidget(page());
  reloadWhenAGameCloses(list, [&reloads] { ++reloads; });
  auto* gone = new QWidget(page());
  // This list is deleted before any layer closes, so its callback fails the test if it is called.
  reloadWhenAGameCloses(gone, [] { ADD_FAILURE() << "a list already gone reloaded"; });
  delete gone;
  FullScreenLayer::open(page(), new QWidget)->close();
  // A wrong reload could come a few turns late, so it gets time to appear before the zero is
  // checked.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(reloads, 0) << "a layer with no game room";
  // The third argument names the game's room; it is what sets this layer apart from the one above,
  // which must not cause a reload.
  FullScreenLayer::open(page(), new QWidget, QStringLiteral("mm:m1"))->close();
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return reloads == 1; }));
  // The wait ends at the first reload; these turns would bring a second one to light.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(reloads, 1);
}

// However a dialog asks to be modal (open(), exec(), a modal flag), it is
// modal to the pages only: nothing blocks the window, so the app-wide
// layers (a ringing call) take clicks, a veil keeps the pages, and the veil
// goes with the dialog.
TEST_F(RootViewTest, ADialogShownModalIsModalToThePagesOnly) {
  storeSession(QStringLiteral("demo"), QStringLiteral("tok"));
  start(answering(200));
  const auto whileShown = [this](QDialog* dialog) {
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog blocks the window";
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
    EXPECT_NE(app->findChild<QWidget*>(QStringLiteral("page_modal_veil")), nullptr) << "the pages take input";
    // Ends the dialog from within the check, without which exec() would not return to the test.
    dialog->reject();
  };
  // Each way shows the dialog and has whileShown run while it is up (exec()
  // holds its caller until the dialog is done).
  const struct {
    const char* way;
    // With exec() the check is queued before the call, and the dialog's own event loop then runs
    // it; called after exec() it would come too late.
    std::function<void(QDialog*, std::function<void()>)> show;
  } ways[] = {
      {"open", [](QDialog* d, std::function<void()> check) { d->open(); check(); }},
      {"exec", [](QDialog* d, std::function<void()> check) { QTimer::singleShot(0, d, check); d->exec(); }},
      {"modal flag", [](QDialog* d, std::function<void()> check) { d->setModal(true); d->show(); check(); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    auto* dialog = new QDialog(page()->window());
    w.show(dialog, [&] { whileShown(dialog); });
    EXPECT_FALSE(dialog->isVisible());
    // The veil may go on a later turn than the dialog, so its end is waited for. If it stayed, the
    // pages would take no input.
    ASSERT_TRUE(tavrune::testing::spinUntil([&] { return app->findChild<QWidget*>(QStringLiteral("page_modal_veil")) == nullptr; }))
        << "the veil stayed after the dialog";
    // The window is the dialog's parent and would otherwise keep it, closed, through the following
    // cases.
    delete dialog;
  }
}

// A dialog opened as a menu or a sheet closes can stand open while the
// window keeps the keys; what the user types then goes into the dialog's
// field, from the first letter, not into the veil over the pages.
TEST_F(RootViewTest, KeysTypedIntoTheWindowUnderADialogReachTheDialog) {
  storeSession(QStringLiteral("demo"), QStringLiteral("tok"));
  start(answering(200));
  auto* dialog = new QDialog(page()->window());
  auto* field = new QLineEdit(dialog);
  bool done = false;
  // The coroutine runs up to its wait at once, so the dialog is open and the veil exists as soon
  // as launch() returns.
  auto shown = tavrune::testing::launch([&]() -> QCoro::Task<> {
    co_await tavrune::awaitDialog(dialog);
    done = true;
  });
  auto* veil = app->findChild<QWidget*>(QStringLiteral("page_modal_veil"));
  ASSERT_NE(veil, nullptr);
  field->setFocus();
  // The keys are sent to the veil itself and not to the field, so the text can get there only if
  // it is passed on.
  QTest::keyClicks(veil, QStringLiteral("merhaba"));
  EXPECT_EQ(field->text(), QStringLiteral("merhaba")) << "the first letters went nowhere";
  QTest::keyClick(veil, Qt::Key_Escape);
  // Escape goes the same way: it ends the dialog, and only then does the waiting coroutine go on
  // and set done.
  EXPECT_TRUE(tavrune::testing::spinUntil([&] { return done; })) << "Escape under the dialog no longer closes it";
}

TEST_F(RootViewTest, TheVoiceWindowIsALayerOfEveryBuildAndOpensRoomsOnTheRouter) {
  storeSession(QStringLiteral("demo"), QStringLiteral("tok"));
  start(answering(200));
  auto* pip = app->findChild<VoicePip*>(QStringLiteral("voice_pip"));
  ASSERT_NE(pip, nullptr);
  // Two changes of language, each in its own turn, make two rebuilds. The voice window is looked
  // up again afterwards because the pointer from before may belong to an earlier build.
  L10n::setLang(QStringLiteral("de"));
  QCoreApplication::processEvents();
  L10n::setLang(QStringLiteral("en"));
  QCoreApplication::processEvents();
  pip = app->findChild<VoicePip*>(QStringLiteral("voice_pip"));
  ASSERT_NE(pip, nullptr);
  // Emits the signal from outside in place of a user's click, to test how the window is connected
  // to the router.
  Q_EMIT pip->pushRequested(QStringLiteral("/voice/x1"));
  QCoreApplication::processEvents();
  EXPECT_EQ(router->location(), QStringLiteral("/voice/x1"));
  // The room was pushed over the page before, so there is a way back.
  EXPECT_TRUE(router->canPop());
}

TEST_F(RootViewTest, TextScaleAppliesToTheApplicationFont) {
  start(answering(200));
  const QFont before = QApplication::font();
  AppSettings::textScale = 1.3;
  L10n::revision().raise();
  QCoreApplication::processEvents();
  const QFont after = QApplication::font();
  // A QFont has its size in pixels or in points, and the other one reads -1. Pixels are whole
  // numbers, so 13 x 1.3 = 16.9 becomes 17; points are compared with a small tolerance.
  if (before.pixelSize() > 0) {
    EXPECT_EQ(after.pixelSize(), qRound(before.pixelSize() * 1.3));
  } else {
    EXPECT_NEAR(after.pointSizeF(), before.pointSizeF() * 1.3, 0.01);
  }
  // Back at 1.0 the font must equal the first one, which holds only if the scale is applied to the
  // original size and not to the one already scaled. It also restores the font for the tests that
  // follow.
  AppSettings::textScale = 1.0;
  L10n::revision().raise();
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::font(), before);
}

TEST_F(RootViewTest, PressesWheelsAndKeyDownsMarkActivityMovesDoNot) {
  ScopedVirtualClock clock;
  start(answering(200));
  QWidget* target = page();
  auto lastMs = [] { return AppSettings::lastActivity().toMSecsSinceEpoch(); };
  // Sets the mark to the present time, so that a later mark differs from it by the time the clock
  // has moved.
  AppSettings::touch();

  clock->advance(1000);
  QTest::mouseMove(target, QPoint(10, 10));
  // Sent by hand as well, so that the page gets a move whatever the platform does with the
  // pointer.
  QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  // The mark still stands where touch() left it, one second behind the clock.
  EXPECT_EQ(lastMs(), clock->nowMs() - 1000) << "a move alone marks nothing";

  QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
  EXPECT_EQ(lastMs(), clock->nowMs());

  clock->advance(1000);
  QWheelEvent wheel(QPointF(30, 30), QPointF(30, 30), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
  EXPECT_EQ(lastMs(), clock->nowMs());
}

// A press counts wherever it lands in the client: in a dialog or a popup
// menu over the window as on the window itself; a window of another program
// part that the client did not open does not count.
TEST_F(RootViewTest, PressesInDialogsAndPopupsMarkActivity) {
  ScopedVirtualClock clock;
  start(answering(200));
  auto lastMs = [] { return AppSettings::lastActivity().toMSecsSinceEpoch(); };
  // Each case makes a widget to press and says whether the press counts; the button sits two
  // dialogs deep, so the search for the owner has to go on past the first parent.
  struct Case {
    const char* name;
    std::function<QWidget*(QWidget* app)> make;
    bool counts;
  };
  const std::vector<Case> cases{
      {"a dialog over the window", [](QWidget* app) { return new QDialog(app); }, true},
      {"a popup menu", [](QWidget* app) {
         auto* menu = new QMenu(app);
         menu->addAction(QStringLiteral("one"));
         return static_cast<QWidget*>(menu);
       }, true},
      {"a button in a dialog opened from a dialog", [](QWidget* app) {
         auto* outer = new QDialog(app);
         auto* inner = new QDialog(outer);
         return static_cast<QWidget*>(new QPushButton(QStringLiteral("x"), inner));
       }, true},
      {"a window the client did not open", [](QWidget*) { return new QWidget(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppSettings::touch();
    // The second between touch() and the press separates the outcomes: a press that counts reads
    // as now, one that does not as 1000 ms ago.
    clock->advance(1000);
    QWidget* target = c.make(app.get());
    // A window without a parent has no owner, so it is held here; one with a parent is left to the
    // cleanup at the end of the loop.
    std::unique_ptr<QWidget> owned(target->window()->parentWidget() ? nullptr : target->window());
    // The press may close and delete the window, and the cleanup must notice that.
    QPointer<QWidget> top = target->window();
    target->window()->show();
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(lastMs(), c.counts ? clock->nowMs() : clock->nowMs() - 1000);
    if (top) top->hide();
    if (!owned && top) delete top.data();
  }
}

// Tab and Shift+Tab over the window pass over a control that has not been
// laid out (no size yet, or inside a container that has none), which the
// toolkit's own order stops at although nothing of it shows.
TEST_F(RootViewTest, TabPassesOverControlsNotLaidOut) {
  start(answering(200));
  app->activateWindow();
  auto* box = new QWidget(page());
  box->setGeometry(0, 0, 300, 200);
  auto* first = new QLineEdit(box);
  first->setGeometry(0, 0, 100, 30);
  auto* unsized = new QLineEdit(box);
  // No size of its own, yet it is enabled and takes the focus, so the toolkit's order would stop
  // here right after the first field.
  unsized->setGeometry(0, 40, 0, 0);
  auto* shut = new QWidget(box);
  // The container has a width but no height. The field inside has a full size of its own and still
  // shows nothing, so looking at the field alone is not enough.
  shut->setGeometry(0, 80, 100, 0);
  auto* insideShut = new QLineEdit(shut);
  insideShut->setGeometry(0, 0, 100, 30);
  auto* last = new QLineEdit(box);
  last->setGeometry(0, 120, 100, 30);
  box->show();
  first->setFocus();
  // Makes sure of the starting point; if the focus were elsewhere, the Tab below would test
  // something else.
  ASSERT_EQ(QApplication::focusWidget(), first);
  QTest::keyClick(first, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), last) << "Tab stopped at a control nobody sees";
  // Qt delivers Shift+Tab as a key of its own, Key_Backtab, with Shift held.
  QTest::keyClick(last, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), first) << "Shift+Tab stopped at a control nobody sees";
  // Laid out, the control is a stop again.
  unsized->setGeometry(0, 40, 100, 30);
  QTest::keyClick(first, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), unsized);
  delete box;
}

TEST(KeyActivityFilter, MarksKeyDownsButNotRepeatsOrReleases) {
  ScopedVirtualClock clock;
  AppSettings::resetForTesting();
  QWidget target;
  KeyActivityFilter filter;
  // Placed on the application, so it sees the events of each widget, here a plain one outside any
  // app window.
  qApp->installEventFilter(&filter);
  AppSettings::touch();
  const qint64 start = clock->nowMs();
  // Moves the clock one second before each event, so a new mark would show: the press marks start
  // + 1000, and the repeat at 2000 and the release at 3000 must leave it there.
  auto send = [&](QEvent::Type type, bool repeat) {
    clock->advance(1000);
    QKeyEvent key(type, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), repeat);
    QApplication::sendEvent(&target, &key);
    return AppSettings::lastActivity().toMSecsSinceEpoch();
  };
  EXPECT_EQ(send(QEvent::KeyPress, false), start + 1000);
  EXPECT_EQ(send(QEvent::KeyPress, true), start + 1000) << "holding the key marks once";
  EXPECT_EQ(send(QEvent::KeyRelease, false), start + 1000);
  qApp->removeEventFilter(&filter);
  AppSettings::resetForTesting();
}
