/*
 * Drives the invite-accept page from its construction, which posts the join at once, to the single
 * navigation or error message it ends in. The fixture scripts the guild list, records analytics
 * events and attaches a spy to each page it opens; tests spin the event loop until the page has
 * settled before they read the result. The pending invite and the analytics hook outlive a single
 * test, so the fixture clears them. The last two tests also run the route resolver, which stores
 * an invite code that the page has to clear.
 */
#include "features/community/guilds/presentation/pages/invite_accept_page.h"

#include "app/page_builders.h"
#include "core/app_kernel/l10n.h"
#include "core/router/page_registry.h"
#include "core/router/pending_codes.h"
#include "core/router/route_resolver.h"
#include "core/router/router.h"
#include "core/session/session_notifier.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/guilds_test_env.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "features/community/guilds/presentation/controllers/invite_accept_controller.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

const SessionState kSignedIn{false, QStringLiteral("bob"), QStringLiteral("tok")};

class InviteAcceptPageTest : public GuildsEnv {
 protected:
  InviteAcceptPageTest() {
    PendingInvite::resetForTesting();
    // The hook captures this fixture, so it must not outlive it.
    guildsAnalyticsHook() = [this](const QString& name) { events << name; };
    service.on("GET", "/guilds", FakeReply::json(QJsonArray{}));
  }
  ~InviteAcceptPageTest() override {
    // Cleared before the members are destroyed; a later event would otherwise be appended to a
    // list that no longer exists.
    guildsAnalyticsHook() = nullptr;
    PendingInvite::resetForTesting();
  }

  std::unique_ptr<InviteAcceptPage> open(const QString& code) {
    auto page = std::make_unique<InviteAcceptPage>(code, read(guildsControllerProvider));
    // The reply needs the event loop, so a spy attached right after construction still sees the
    // navigation. Opening another page replaces the spy.
    navigations = std::make_unique<QSignalSpy>(page.get(), &InviteAcceptPage::navigateRequested);
    return page;
  }

  static bool showsError(const InviteAcceptPage& page) {
    // The page is not shown in these tests, so isVisible() would be false for its children;
    // isVisibleTo() tells whether the view would appear with the page.
    return page.findChild<QWidget*>("invite_error_view")->isVisibleTo(&page);
  }

  static QString errorText(const InviteAcceptPage& page) {
    return page.findChild<QLabel*>("invite_error_text")->text();
  }

  QStringList navigated() const {
    QStringList out;
    for (const auto& args : *navigations) out << args.at(0).toString();
    return out;
  }

  // The page has answered: navigated away or shows the error view.
  bool settled(const InviteAcceptPage& page) const { return !navigations->isEmpty() || showsError(page); }

  QStringList events;
  // Watches the page opened last. It is null until open() has run, so settled() and navigated()
  // need an opened page.
  std::unique_ptr<QSignalSpy> navigations;
};

TEST_F(InviteAcceptPageTest, JoinsAtOnceWithTheCodeAsGivenAndLandsOnTheGuild) {
  service.on("POST", "/guilds/join", FakeReply::json(QJsonObject{{"id", "g42"}}));
  // Mixed case and a trailing space show that the code is posted without trimming or a change of
  // case.
  auto page = open("abc-Xy ");
  // Joining before the first frame: the spinner view, no error.
  EXPECT_FALSE(showsError(*page));
  EXPECT_TRUE(page->findChild<QWidget*>("invite_joining_view")->isVisibleTo(page.get()));
  EXPECT_EQ(page->findChild<QLabel*>("invite_joining_text")->text(), t("invite_joining"));

  ASSERT_TRUE(spinUntil([&] { return settled(*page); }));
  EXPECT_EQ(navigated(), QStringList({"/channels/g42"}));
  EXPECT_EQ(only("POST", "/guilds/join").json, QJsonValue(QJsonObject{{"inviteCode", "abc-Xy "}}));
  EXPECT_FALSE(showsError(*page));
  // The controller's join: the event and the reloaded list.
  EXPECT_TRUE(spinUntil([&] { return service.count("GET", "/guilds") == 2; }));
  EXPECT_EQ(events, QStringList({"server_join"}));
}

// Each case opens a new page on the same controller and checks both sides: a success navigates and
// shows no error, a refusal shows its text and does not navigate.
TEST_F(InviteAcceptPageTest, EachOutcomeEndsInOneNavigationOrOneMessage) {
  struct Case {
    const char* name;
    FakeReply reply;
    QString location;  // empty: the error view
    QString textKey;
  };
  // A numeric id is accepted and written into the path, so 7 gives /channels/7. A refusal text the
  // page knows has its own message; other failures, a broken connection included, share
  // bad_invite.
  const QList<Case> cases{
      {"200 without an id goes home", FakeReply::json(QJsonObject{}), "/", ""},
      {"200 with a numeric id", FakeReply::json(QJsonObject{{"id", 7}}), "/channels/7", ""},
      {"a known refusal is named", FakeReply::error("you are banned", 403), "", "err_banned"},
      {"an unknown refusal", FakeReply::error("no such invite", 404), "", "bad_invite"},
      {"the default failure text", FakeReply::raw("<html>", 500, "text/html"), "", "bad_invite"},
      {"a broken connection", FakeReply::dropped(), "", "bad_invite"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Requests and events of the case before would otherwise count towards this one.
    service.clearLog();
    events.clear();
    service.on("POST", "/guilds/join", c.reply);
    auto page = open("CODE1");
    ASSERT_TRUE(spinUntil([&] { return settled(*page); }));
    // The network layer may resend a POST whose connection dropped unanswered.
    const int sent = service.count("POST", "/guilds/join");
    EXPECT_GE(sent, 1);
    if (!c.location.isEmpty()) {
      EXPECT_EQ(navigated(), QStringList({c.location}));
      EXPECT_FALSE(showsError(*page));
      continue;
    }
    EXPECT_TRUE(navigated().isEmpty());
    EXPECT_TRUE(showsError(*page));
    EXPECT_EQ(errorText(*page), t(c.textKey));
    // A QLabel guesses the format by default and would render text that looks like markup; plain
    // text shows it as it is.
    EXPECT_EQ(page->findChild<QLabel*>("invite_error_text")->textFormat(), Qt::PlainText);
    // The join event belongs to a successful join, so a refusal must leave the list empty.
    EXPECT_TRUE(events.isEmpty());
    // The only way on is into the app; there is no retry.
    auto* openApp = page->findChild<QPushButton*>("invite_open_app");
    EXPECT_EQ(openApp->text(), t("invite_open_app"));
    QTest::mouseClick(openApp, Qt::LeftButton);
    EXPECT_EQ(navigated(), QStringList({"/"}));
    // Compared with the earlier count, not with 1, because a dropped connection may already have
    // caused a resend.
    EXPECT_EQ(service.count("POST", "/guilds/join"), sent);
  }
}

TEST_F(InviteAcceptPageTest, APageClosedBeforeTheReplyDropsTheResultButTheJoinCompletes) {
  service.on("POST", "/guilds/join", FakeReply::held());
  auto page = open("LATE1");
  // A QPointer turns null when its object is deleted, which lets the test see that the controller
  // goes away with the page.
  QPointer<InviteAcceptController> controller(page->controller());
  // The request must have reached the service before the page closes, or the test would not cover
  // a join in flight.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  page.reset();
  EXPECT_FALSE(controller);

  service.releaseHeld(FakeReply::json(QJsonObject{{"id", "g9"}}));
  // The guilds controller lives in the container, not in the page, so it still handles the reply,
  // records the event and reloads the list.
  EXPECT_TRUE(spinUntil([&] { return events.size() == 1; }));
  EXPECT_TRUE(spinUntil([&] { return service.count("GET", "/guilds") == 2; }));
  EXPECT_EQ(events, QStringList({"server_join"}));
}

TEST_F(InviteAcceptPageTest, TheRouteOpensThePageWhichConsumesThePendingInvite) {
  // Signed in: an "/invite/" location keeps its code as the pending invite,
  // and until the page consumes it every other location leads back there.
  const RouteMatch match = resolve("/invite/abc-12", kSignedIn);
  ASSERT_FALSE(match.isRedirect());
  ASSERT_EQ(match.id, RouteId::InviteAccept);
  // The stored code is in upper case here, while the page opened from the match posts it as typed,
  // abc-12.
  EXPECT_EQ(resolve("/", kSignedIn).redirectTo, std::optional<QString>("/invite/ABC-12"));

  // Scripted before the page is built, because building it sends the join.
  service.on("POST", "/guilds/join", FakeReply::held());
  SessionNotifier session;
  Router router(session);
  PageRegistry registry;
  registerAppPages(registry, router, session);
  std::unique_ptr<QWidget> page(registry.buildPage(match));
  auto* invitePage = qobject_cast<InviteAcceptPage*>(page.get());
  ASSERT_NE(invitePage, nullptr);
  QSignalSpy navigated(invitePage, &InviteAcceptPage::navigateRequested);

  // The join is still held at this point, so the code is consumed when the page opens and not when
  // the reply comes.
  EXPECT_EQ(PendingInvite::code(), std::nullopt);
  EXPECT_FALSE(resolve("/", kSignedIn).isRedirect());
  EXPECT_FALSE(resolve("/channels/g1", kSignedIn).isRedirect());
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_EQ(only("POST", "/guilds/join").json, QJsonValue(QJsonObject{{"inviteCode", "abc-12"}}));
  service.releaseHeld(FakeReply::json(QJsonObject{{"id", "g1"}}));
  ASSERT_TRUE(spinUntil([&] { return !navigated.isEmpty(); }));
  EXPECT_EQ(navigated.at(0).at(0).toString(), QStringLiteral("/channels/g1"));
}

TEST_F(InviteAcceptPageTest, ACodeStoredAgainWhileThePageIsOpenIsClearedOnLeaving) {
  service.on("POST", "/guilds/join", FakeReply::held());
  auto page = open("ABC-12");
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  // The redirect runs over this page's own location again (a session change).
  resolve("/invite/abc-12", kSignedIn);
  // Makes sure the code really was stored again; without it the last check would pass with nothing
  // to clear.
  ASSERT_TRUE(PendingInvite::code());

  service.releaseHeld(FakeReply::json(QJsonObject{{"id", "g1"}}));
  ASSERT_TRUE(spinUntil([&] { return settled(*page); }));
  EXPECT_EQ(navigated(), QStringList({"/channels/g1"}));
  // A code left behind would send this location back to the invite page, and the user could not
  // stay in the guild just joined.
  EXPECT_FALSE(resolve("/channels/g1", kSignedIn).isRedirect());
}

}  // namespace
