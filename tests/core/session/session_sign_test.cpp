/*
 * Checks what signing in, signing out and a refreshed token do to the notifier, Prefs, the token
 * store, the providers and CallService, and what endLiveSession takes down. SessionNotifier
 * changes the stored session, and the Prefs hooks carry the change on to the providers and the
 * gateway. A refreshed token takes another path: it reaches the store and the providers but leaves
 * the notifier as it was. Some tests send requests through the container's real HTTP client to see
 * which token goes out.
 */
#include "core/session/session_env.h"

#include "core/call/call_service.h"
#include "core/network/http_client.h"
#include "core/realtime/identity_store.h"
#include "core/session/end_live_session.h"
#include "core/game_slot/channel_game_slot.h"
#include "core/session/session_notifier.h"
#include "core/session/session_sync.h"
#include "core/voice_session/voice_session.h"

#include "support/fake_gateway.h"

#include <QSignalSpy>

using namespace tavrune;
using tavrune::testing::FakeReply;

namespace {

class SessionSign : public tavrune::testing::SessionEnv {
 protected:
  void SetUp() override {
    // The base set-up clears the hooks, so it runs first and the wiring comes last. Tests that
    // want other hooks replace them afterwards.
    SessionEnv::SetUp();
    initWith({});
    wireHooksLikeStartUp();
  }
};

TEST_F(SessionSign, SignInStoresTheSessionAndFillsTheProviders) {
  SessionNotifier session;
  QSignalSpy changed(&session, &SessionNotifier::changed);
  session.signIn(QStringLiteral("bob"), QStringLiteral("tok-b"));

  EXPECT_TRUE(session.signedIn());
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(Prefs::currentUser(), QStringLiteral("bob"));
  EXPECT_EQ(SecureTokenStore::currentToken(), QStringLiteral("tok-b"));
  // The token is saved twice, as the current one and under the account's name, which is what lets
  // a sign-out drop the first and keep the second.
  EXPECT_EQ(SecureTokenStore::accounts().value(QStringLiteral("bob")), QStringLiteral("tok-b"));
  EXPECT_EQ(providerToken(), QStringLiteral("tok-b"));
  EXPECT_EQ(providerUser(), QStringLiteral("bob"));
  EXPECT_TRUE(CallService::instance().attached());
}

TEST_F(SessionSign, SignOutRunsItsStepsInOrderAndKeepsSavedAccounts) {
  // The hooks append to this list, so their order can be compared as a whole. They capture it by
  // reference, and TearDown removes them.
  QStringList steps;
  SessionNotifier::onLogoutAnalytics = [&steps] { steps << "logout"; };
  SessionNotifier::onEndLiveSession = [&steps] {
    // The live session ends while the account is still current.
    steps << (Prefs::currentUser() ? "end (user set)" : "end (no user)");
  };
  Prefs::stopGatewayHook = [&steps] { steps << "stop gateway"; };

  SessionNotifier session;
  session.signIn(QStringLiteral("bob"), QStringLiteral("tok-b"));
  // Created after the sign-in, so the single signal counted below belongs to the sign-out.
  QSignalSpy changed(&session, &SessionNotifier::changed);
  session.signOut();

  // The middle entry was read from Prefs at the moment the hook ran, which proves that the user
  // was cleared later.
  EXPECT_EQ(steps, (QStringList{"logout", "end (user set)", "stop gateway"}));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(session.signedIn());
  EXPECT_FALSE(session.loading());
  EXPECT_FALSE(session.username().has_value());
  EXPECT_FALSE(session.token().has_value());
  EXPECT_FALSE(Prefs::currentUser().has_value());
  EXPECT_FALSE(SecureTokenStore::currentToken().has_value());
  EXPECT_TRUE(SecureTokenStore::accounts().contains(QStringLiteral("bob")));
  EXPECT_FALSE(providerToken().has_value());
  EXPECT_FALSE(providerUser().has_value());
  EXPECT_FALSE(CallService::instance().attached());

  // A second sign-out logs again and stays signed out.
  session.signOut();
  EXPECT_EQ(steps.count("logout"), 2);
  EXPECT_FALSE(session.signedIn());
  // The second sign-out signals again although the state did not change.
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(SessionSign, SignOutWithoutHooksStillSignsOut) {
  // Undoes the fixture's wiring: sign-in and sign-out have to cope with unset hooks.
  Prefs::sessionSyncHook = nullptr;
  Prefs::stopGatewayHook = nullptr;
  SessionNotifier session;
  session.signIn(QStringLiteral("bob"), QStringLiteral("tok-b"));
  session.signOut();
  EXPECT_FALSE(session.signedIn());
  EXPECT_FALSE(providerToken().has_value());
}

TEST_F(SessionSign, RequestsAfterSignOutCarryNoToken) {
  service.on("GET", "/ping", FakeReply::json(QJsonObject{}));
  SessionNotifier session;
  session.signIn(QStringLiteral("bob"), QStringLiteral("tok-b"));
  // The same client is used before and after the sign-out, so the token must be looked up for each
  // request and not fixed when the client is made.
  auto client = container->read(dioProvider);
  tavrune::testing::await(client->get(QStringLiteral("/ping")));
  EXPECT_EQ(service.last("GET", "/ping")->header("Authorization"), QStringLiteral("Bearer tok-b"));

  session.signOut();
  tavrune::testing::await(client->get(QStringLiteral("/ping")));
  // The header has to be absent, not merely empty.
  EXPECT_FALSE(service.last("GET", "/ping")->hasHeader("Authorization"));
}

TEST_F(SessionSign, SyncTreatsEmptyTextsAsNoneAndDetachesWithoutAToken) {
  syncSessionProviders(QStringLiteral("bob"), QStringLiteral("tok-b"));
  EXPECT_TRUE(CallService::instance().attached());
  // Null texts count as no value, so the providers hold an empty optional and not an empty string.
  syncSessionProviders(QString(), QString());
  EXPECT_FALSE(providerToken().has_value());
  EXPECT_FALSE(providerUser().has_value());
  EXPECT_FALSE(CallService::instance().attached());
  // The two values are published independently: the name is set, but without a token CallService
  // stays detached.
  syncSessionProviders(QStringLiteral("bob"), std::nullopt);
  EXPECT_EQ(providerUser(), QStringLiteral("bob"));
  EXPECT_FALSE(CallService::instance().attached());
}

TEST_F(SessionSign, ARefreshedTokenIsAdoptedOnlyWhenNewAndSomeoneIsSignedIn) {
  struct Case {
    const char* name;
    QString signedInUser;  // "" = nobody
    QString refreshed;
    QString expectedStoreToken;
  };
  // An empty token is ignored, so "tok-b" stays. With nobody signed in, "tok-new" is not stored
  // either, since a late reply must not revive a session that has ended.
  const Case cases[] = {
      {"new token", "bob", "tok-new", "tok-new"},
      {"empty token", "bob", "", "tok-b"},
      {"same token", "bob", "tok-b", "tok-b"},
      {"nobody signed in", "", "tok-new", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionNotifier session;
    if (c.signedInUser.isEmpty()) {
      // The token store and the providers are shared between cases, so the sign-out clears what
      // the previous case left there.
      session.signOut();
    } else {
      session.signIn(c.signedInUser, QStringLiteral("tok-b"));
    }
    QSignalSpy changed(&session, &SessionNotifier::changed);
    applyRefreshedToken(c.refreshed);

    // An absent token is read as an empty text here, so "" in the table means that none is stored.
    EXPECT_EQ(SecureTokenStore::currentToken().value_or(QString()), c.expectedStoreToken);
    EXPECT_EQ(providerToken().value_or(QString()), c.expectedStoreToken);
    // Pages built from the session keep the token they were given.
    EXPECT_EQ(changed.count(), 0);
    if (!c.signedInUser.isEmpty()) {
      EXPECT_EQ(session.token(), QStringLiteral("tok-b"));
      // The saved account follows the refresh too; otherwise a later switch back to it would use
      // the old token.
      EXPECT_EQ(SecureTokenStore::accounts().value(c.signedInUser), c.expectedStoreToken);
    }
  }
}

TEST_F(SessionSign, ATokenInAReplyHeaderReachesTheStoreAndLaterRequests) {
  // The reply header goes through the client to the refresh hook, which the fixture wired to
  // applyRefreshedToken. The following request then carries "tok-fresh" instead of "tok-b".
  service.on("GET", "/refresh", FakeReply::json(QJsonObject{}).withHeader("X-Refresh-Token", "tok-fresh"));
  service.on("GET", "/ping", FakeReply::json(QJsonObject{}));
  SessionNotifier session;
  session.signIn(QStringLiteral("bob"), QStringLiteral("tok-b"));
  auto client = container->read(dioProvider);

  tavrune::testing::await(client->get(QStringLiteral("/refresh")));
  tavrune::testing::await(client->get(QStringLiteral("/ping")));

  EXPECT_EQ(SecureTokenStore::currentToken(), QStringLiteral("tok-fresh"));
  EXPECT_EQ(service.last("GET", "/ping")->header("Authorization"), QStringLiteral("Bearer tok-fresh"));
  EXPECT_EQ(session.token(), QStringLiteral("tok-b"));
}

TEST_F(SessionSign, EndLiveSessionLeavesVoiceStopsTheGatewayAndClearsIdentities) {
  // Joining a voice channel asks for a media token and leaving posts a notice, so both routes need
  // replies before the join.
  service.on("GET", "/livekit/token", FakeReply::json(QJsonObject{{"url", "wss://media"}, {"token", "m"}}));
  service.on("POST", "/voice/leave", FakeReply::json(QJsonObject{}));
  tavrune::testing::FakeGateway gatewayService(service);
  GatewayClient& gateway = GatewayClient::instance();
  // The gateway is a singleton with its own base address, so it is pointed at this test's service
  // before it starts.
  gateway.setApiBaseUrl(service.baseUrl());
  gateway.start(QStringLiteral("tok-b"));
  // Connecting takes turns of the event loop, and the event sent further down needs an open
  // connection.
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return gateway.connected(); }));

  VoiceSession& voice = VoiceSession::instance();
  tavrune::testing::await(voice.join(QStringLiteral("vc1"), QStringLiteral("General"), QStringLiteral("Guild"),
                            QStringLiteral("tok-b"), QStringLiteral("bob")));
  ASSERT_EQ(voice.channelId(), QStringLiteral("vc1"));
  // Seeded so that its removal can be seen: afterwards the lookup returns the fallback "none"
  // instead of "zed.png".
  IdentityStore::instance().seed(QStringLiteral("zed"), QStringLiteral("zed.png"));
  // bob hosts the channel's game and has its page open.
  service.on("POST", "/voice/activity/stop", FakeReply::json(QJsonObject{{"ok", true}}));
  // The event names bob as host, the same name the voice session joined with, which makes
  // amGameHost true. Without that role the stop request would not be expected.
  ASSERT_TRUE(gatewayService.sendEvent(QStringLiteral("ACTIVITY"), {}, {},
                                       QJsonObject{{"channel", "vc1"}, {"action", "start"}, {"type", "game"},
                                                   {"gameKey", "chess"}, {"host", "bob"}}));
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return voice.amGameHost(); }));
  QPointer<QObject> gamePage = new QObject;
  openChannelGame(QStringLiteral("vc1"), gamePage);

  endLiveSession();

  // Checked right after the call with no event loop turn between, so the game must be cleared
  // synchronously. The requests to the service arrive later and are waited for.
  EXPECT_FALSE(channelGame().value()) << "the next account never sees this account's game";
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return service.count("POST", "/voice/activity/stop") == 1; }))
      << "the game stops for everyone, as its host leaving would";
  EXPECT_EQ(service.last("POST", "/voice/activity/stop")->jsonObject().value("channel").toString(), "vc1");

  EXPECT_FALSE(gateway.connected());
  EXPECT_EQ(IdentityStore::instance().avatarFor(QStringLiteral("zed"), QStringLiteral("none")),
            QStringLiteral("none"));
  EXPECT_TRUE(voice.channelId().isEmpty());
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return service.count("POST", "/voice/leave") == 1; }));
  // The channel id is already empty locally, so the request must have taken "vc1" before it was
  // cleared.
  EXPECT_EQ(service.last("POST", "/voice/leave")->jsonObject().value("channel").toString(), QStringLiteral("vc1"));
}

}  // namespace
