/*
 * Checks SessionNotifier::restore, which turns the stored user and token into a signed-in session
 * after asking GET /me. Tests seed the store, script the reply, run restore, and then compare the
 * notifier with Prefs, the token store, the providers and CallService. The notifier is new for
 * each case, but the rest is shared between cases, so the loops seed it again on each round.
 */
#include "core/session/session_env.h"

#include "core/call/call_service.h"
#include "core/session/session_notifier.h"

#include <QSignalSpy>

using namespace tavrune;
using tavrune::testing::FakeReply;

namespace {

class SessionRestore : public tavrune::testing::SessionEnv {};

TEST_F(SessionRestore, WithoutAStoredSessionLoadingEndsAtOnceAndNothingIsAsked) {
  struct Case {
    const char* name;
    QString user;
    QString token;
  };
  // A session needs both a user and a token; either one alone counts as none, and no request is
  // sent.
  const Case cases[] = {{"nothing", "", ""}, {"user only", "alice", ""}, {"token only", "", "tok-a"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storeSession(c.user, c.token);
    SessionNotifier session;
    QSignalSpy changed(&session, &SessionNotifier::changed);
    // The task is kept instead of awaited, so its readiness can be checked before the event loop
    // gets a turn.
    auto task = session.restore();
    // Ends without a turn of the event loop.
    EXPECT_TRUE(task.isReady());
    EXPECT_FALSE(session.loading());
    EXPECT_FALSE(session.signedIn());
    EXPECT_FALSE(session.username().has_value());
    // The end of loading is signalled even though there is no session to show.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(service.count("GET", "/me"), 0);
  }
}

TEST_F(SessionRestore, OnlyA401DropsTheStoredSession) {
  struct Case {
    const char* name;
    FakeReply reply;
    bool kept;
  };
  // A 401 rejects the token itself. The other replies, and a dropped connection, leave the stored
  // session in place so that an outage does not sign anyone out.
  const Case cases[] = {
      {"200", FakeReply::json(QJsonObject{{"username", "alice"}}), true},
      {"401", FakeReply::error("unauthorized", 401), false},
      {"403", FakeReply::error("forbidden", 403), true},
      {"500", FakeReply::error("boom", 500), true},
      {"unreachable", FakeReply::dropped(), true},
  };
  // The sync hook is what carries the session to the providers and CallService, both checked
  // below.
  wireHooksLikeStartUp();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both outlive a round: without this, an attachment or a logged request from the previous case
    // could satisfy the checks.
    CallService::instance().detach();
    service.clearLog();
    storeSession(QStringLiteral("alice"), QStringLiteral("tok-a"));
    service.on("GET", "/me", c.reply);
    SessionNotifier session;
    QSignalSpy changed(&session, &SessionNotifier::changed);

    tavrune::testing::await(session.restore());

    // A dropped connection may be retried once by the transport.
    ASSERT_GE(service.count("GET", "/me"), 1);
    EXPECT_EQ(service.last("GET", "/me")->header("Authorization"), QStringLiteral("Bearer tok-a"));
    EXPECT_FALSE(session.loading());
    // Loading and the session change together in a single signal, whatever the reply.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(session.signedIn(), c.kept);
    // Saved accounts survive either way, so the login page still offers it.
    EXPECT_TRUE(SecureTokenStore::accounts().contains(QStringLiteral("alice")));
    if (c.kept) {
      EXPECT_EQ(session.username(), QStringLiteral("alice"));
      EXPECT_EQ(session.token(), QStringLiteral("tok-a"));
      EXPECT_EQ(providerToken(), QStringLiteral("tok-a"));
      EXPECT_EQ(providerUser(), QStringLiteral("alice"));
      EXPECT_TRUE(CallService::instance().attached());
      EXPECT_EQ(Prefs::currentUser(), QStringLiteral("alice"));
    } else {
      // The current user and token are gone from the store and the providers, while the saved
      // account checked above remains.
      EXPECT_FALSE(Prefs::currentUser().has_value());
      EXPECT_FALSE(SecureTokenStore::currentToken().has_value());
      EXPECT_FALSE(providerToken().has_value());
      EXPECT_FALSE(CallService::instance().attached());
    }
  }
}

TEST_F(SessionRestore, A401StopsTheGatewayThroughThePrefsHook) {
  wireHooksLikeStartUp();
  int stops = 0;
  // Replaces the hook wired just above, so it has to come second. It counts stops and leaves the
  // real gateway alone.
  Prefs::stopGatewayHook = [&stops] { ++stops; };
  storeSession(QStringLiteral("alice"), QStringLiteral("tok-a"));
  service.on("GET", "/me", FakeReply::error("unauthorized", 401));
  SessionNotifier session;
  tavrune::testing::await(session.restore());
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(providerUser().has_value());
}

// A sign-in by hand while the stored token is still being checked is newer
// than the check's answer; the answer must neither sign the new account out
// nor put the old one back.
TEST_F(SessionRestore, AnAnswerArrivingAfterASignInChangesNothing) {
  // The two answers would do different harm: a late 401 could sign bob out, and a late 200 could
  // bring alice back.
  for (int status : {401, 200}) {
    SCOPED_TRACE(status);
    storeSession(QStringLiteral("alice"), QStringLiteral("tok-a"));
    // The service holds the request open until releaseHeld, which leaves a gap for the sign-in.
    service.on("GET", "/me", FakeReply::held());
    SessionNotifier session;
    bool done = false;
    auto task = tavrune::testing::launch([&]() -> QCoro::Task<> {
      co_await session.restore();
      done = true;
    });
    // Waits until the request has arrived, so that the sign-in really falls between question and
    // answer.
    ASSERT_TRUE(tavrune::testing::spinUntil([&] { return service.heldCount() == 1; }));
    session.signIn(QStringLiteral("bob"), QStringLiteral("tok-b"));
    service.releaseHeld(status == 401 ? FakeReply::error("unauthorized", 401) : FakeReply::json(QJsonObject{}));
    // The checks mean something once restore has handled the answer. The coroutine also uses
    // locals by reference, so it must finish before the round ends.
    ASSERT_TRUE(tavrune::testing::spinUntil([&] { return done; }));

    EXPECT_EQ(session.username(), QStringLiteral("bob"));
    EXPECT_EQ(session.token(), QStringLiteral("tok-b"));
    EXPECT_EQ(Prefs::currentUser(), QStringLiteral("bob"));
    EXPECT_EQ(SecureTokenStore::currentToken(), QStringLiteral("tok-b"));
    EXPECT_EQ(providerToken(), QStringLiteral("tok-b"));
  }
}

}  // namespace
