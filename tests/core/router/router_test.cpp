/*
 * Drives a router with a real session notifier and a fake service to check that navigation follows
 * the sign-in state. The router resolves a location when it is built and again when the session
 * changes, so the order of building, restoring and signing in decides which redirects a test
 * meets. The changed signal is counted where one user-visible move must cause one rebuild, or
 * none. The last test swaps in its own rules to reach the redirect limit.
 */
#include "core/router/router.h"

#include "core/router/pending_codes.h"
#include "core/router/route_resolver.h"
#include "core/session/session_env.h"
#include "core/session/session_notifier.h"

#include <QSignalSpy>

using namespace tavrune;
using tavrune::testing::FakeReply;

namespace {

// Lists the stack from the bottom up, so the last entry is the page on show.
QStringList locations(const Router& router) {
  QStringList out;
  for (const RouteMatch& m : router.stack()) out << m.location;
  return out;
}

class RouterFollowsSession : public tavrune::testing::SessionEnv {
 protected:
  void SetUp() override {
    SessionEnv::SetUp();
    initWith({});
    wireHooksLikeStartUp();
  }
  SessionNotifier session;
};

TEST_F(RouterFollowsSession, SplashWhileLoadingThenLoginWithoutAStoredSession) {
  // Built before restore() on purpose: the session is still loading, which leads to the splash.
  Router router(session);
  EXPECT_EQ(router.location(), QStringLiteral("/splash"));
  QSignalSpy changed(&router, &Router::changed);

  tavrune::testing::await(session.restore());

  EXPECT_EQ(router.location(), QStringLiteral("/login"));
  // The spy was attached after construction, so this counts just the move from splash to login.
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(RouterFollowsSession, A401AtRestoreEndsOnTheLoginPage) {
  storeSession(QStringLiteral("alice"), QStringLiteral("tok-a"));
  // A 401 is an answer that rejects the stored token, so the session ends. The dropped reply in
  // the next test says nothing about the token, and there the session is kept.
  service.on("GET", "/me", FakeReply::error("unauthorized", 401));
  Router router(session);
  tavrune::testing::await(session.restore());
  EXPECT_EQ(router.location(), QStringLiteral("/login"));
}

TEST_F(RouterFollowsSession, AnUnreachableServiceAtRestoreOpensTheHomeShell) {
  storeSession(QStringLiteral("alice"), QStringLiteral("tok-a"));
  service.on("GET", "/me", FakeReply::dropped());
  Router router(session);
  tavrune::testing::await(session.restore());
  EXPECT_EQ(router.location(), QStringLiteral("/"));
  // The key holds the stored token, which shows that the user goes on with the saved session.
  EXPECT_EQ(router.current().shellKey, QStringLiteral("alice:tok-a"));
}

TEST_F(RouterFollowsSession, AnInviteOpenedSignedOutWaitsUntilAfterSignIn) {
  Router router(session);
  tavrune::testing::await(session.restore());

  router.go(QStringLiteral("/invite/abc-12"));
  // The redirect replaces the invite location, so from here on the pending code is the only trace
  // of the invite.
  EXPECT_EQ(router.location(), QStringLiteral("/login"));

  // Signing in makes the router resolve again, and the pending code then leads to the invite page
  // instead of home.
  session.signIn(QStringLiteral("bob"), QStringLiteral("tok-b"));
  EXPECT_EQ(router.location(), QStringLiteral("/invite/ABC-12"));
  EXPECT_EQ(router.current().param(QStringLiteral("code")), QStringLiteral("ABC-12"));

  // The invite page consumes the code; from then on the user moves freely.
  PendingInvite::clear();
  router.go(QStringLiteral("/friends"));
  EXPECT_EQ(router.location(), QStringLiteral("/friends"));

  // The code also survives a sign-out and sign-in until it is consumed.
  router.go(QStringLiteral("/invite/xyz-77"));
  session.signOut();
  EXPECT_EQ(router.location(), QStringLiteral("/login"));
  session.signIn(QStringLiteral("bob"), QStringLiteral("tok-b"));
  EXPECT_EQ(router.location(), QStringLiteral("/invite/XYZ-77"));
}

TEST_F(RouterFollowsSession, PushPopAndSignOutResetTheStack) {
  Router router(session);
  tavrune::testing::await(session.restore());
  session.signIn(QStringLiteral("bob"), QStringLiteral("tok-b"));
  ASSERT_EQ(locations(router), (QStringList{"/"}));

  router.push(QStringLiteral("/friends"));
  router.push(QStringLiteral("/settings"));
  EXPECT_EQ(locations(router), (QStringList{"/", "/friends", "/settings"}));
  EXPECT_TRUE(router.canPop());
  router.pop();
  EXPECT_EQ(router.location(), QStringLiteral("/friends"));

  session.signOut();
  // The whole stack is dropped, so going back cannot reach a page of the ended session.
  EXPECT_EQ(locations(router), (QStringList{"/login"}));
  EXPECT_FALSE(router.canPop());
  // With one entry left pop does nothing; the stack never becomes empty.
  router.pop();
  EXPECT_EQ(router.location(), QStringLiteral("/login"));
}

TEST_F(RouterFollowsSession, ANewTokenRebuildsTheShellKeyInPlace) {
  Router router(session);
  tavrune::testing::await(session.restore());
  session.signIn(QStringLiteral("bob"), QStringLiteral("tok-b"));
  router.go(QStringLiteral("/channels/g1/c1?msg=5"));
  QSignalSpy changed(&router, &Router::changed);

  session.signIn(QStringLiteral("bob"), QStringLiteral("tok-c"));

  // The location is the same, but the shell key is not, and that alone must count as a change.
  // Comparing locations only would leave the shell on the old token.
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(router.location(), QStringLiteral("/channels/g1/c1?msg=5"));
  EXPECT_EQ(router.current().shellKey, QStringLiteral("bob:tok-c"));
}

TEST_F(RouterFollowsSession, GoingToTheSameLocationAgainIsNoChange) {
  Router router(session);
  tavrune::testing::await(session.restore());
  QSignalSpy changed(&router, &Router::changed);
  router.go(QStringLiteral("/login"));
  EXPECT_EQ(changed.count(), 0);
  // A guest page opens while signed out, and the count of 1 shows that the spy does work.
  router.go(QStringLiteral("/gunluk"));
  EXPECT_EQ(changed.count(), 1);
}

}  // namespace

TEST_F(RouterFollowsSession, PastTheRedirectLimitOnlyASignedInUserReachesTheShell) {
  // Rules that never settle: every location sends on to another one.
  int steps = 0;
  // Ignores both arguments and returns /r1, /r2 and so on. The counter is captured by reference,
  // so it adds up over all navigations.
  auto endless = [&steps](const QString&, const SessionState&) {
    RouteMatch m;
    m.redirectTo = QStringLiteral("/r%1").arg(++steps);
    return m;
  };
  tavrune::testing::await(session.restore());
  {
    // The inner scope destroys this router before the sign-in below, which it would otherwise
    // react to.
    Router router(session, endless);
    EXPECT_EQ(router.location(), QStringLiteral("/login"));
    EXPECT_FALSE(router.current().inShell);
    router.go(QStringLiteral("/friends"));
    EXPECT_EQ(router.location(), QStringLiteral("/login"));
  }
  // A navigation resolves its first location and then one more for each redirect up to the limit,
  // hence the limit plus one. Building the router and calling go make two navigations.
  EXPECT_EQ(steps, 2 * (Router::kRedirectLimit + 1)) << "each navigation stops at the limit";

  session.signIn(QStringLiteral("bob"), QStringLiteral("tok-b"));
  Router router(session, endless);
  EXPECT_EQ(router.location(), QStringLiteral("/"));
  EXPECT_TRUE(router.current().inShell);
}
