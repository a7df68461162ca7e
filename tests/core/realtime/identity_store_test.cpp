/*
 * Checks the cache of avatars, colours, nicknames, statuses and activities that IdentityStore
 * keeps per user under the lower-cased name. Values enter by seed(), which stays silent, by local
 * changes, which signal at once, or by gateway events once start() has subscribed, which signal
 * once per batch. Most tests push frames through the client's frame handler without a socket, and
 * the last one uses a live connection. Events reach the store through the event loop, so a test
 * flushes or waits before it reads.
 */
#include "core/realtime/identity_store.h"

#include "core/realtime/gateway_client.h"
#include "core/time/clock.h"
#include "support/fake_gateway.h"
#include "support/fake_service.h"
#include "support/test_async.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// The store is given a pointer to the gateway, so it is declared after it and destroyed before it.
// The client is never started here; it only decodes the pushed frames.
class IdentityStoreTest : public ::testing::Test {
 protected:
  // Feeds one event frame through the gateway's frame handler.
  void push(const QString& type, const QJsonObject& d) {
    const QJsonObject frame{{"t", type}, {"d", d}};
    gateway.handleFrame(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
  }
  // The first pass delivers the queued events to the store. The second lets through a notification
  // that the store queued while handling them.
  void flush() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  ScopedVirtualClock clock;
  GatewayClient gateway;
  IdentityStore store{&gateway};
};

TEST_F(IdentityStoreTest, SeedStoresGivenValuesUnderTheLowerCasedName) {
  QSignalSpy changed(&store, &IdentityStore::changed);
  // Stored under "alice", so the lookups below find the same entry in whatever case they ask.
  store.seed("Alice", QString("a.png"), QString("#ff0000"), QString("Ally"), QString("online"));
  EXPECT_EQ(store.colourFor("ALICE", "#000"), QStringLiteral("#ff0000"));
  EXPECT_EQ(store.avatarFor("alice", ""), QStringLiteral("a.png"));
  EXPECT_EQ(store.statusFor("aLiCe", "offline"), QStringLiteral("online"));
  EXPECT_EQ(store.displayName("ALICE"), QStringLiteral("Ally"));

  // Values not given stay as they were.
  store.seed("alice", std::nullopt, std::nullopt, std::nullopt, QString("idle"));
  EXPECT_EQ(store.avatarFor("alice", ""), QStringLiteral("a.png"));
  EXPECT_EQ(store.colourFor("alice", ""), QStringLiteral("#ff0000"));
  EXPECT_EQ(store.statusFor("alice", ""), QStringLiteral("idle"));

  // An empty name is no user: the values are dropped instead of being kept under an empty key.
  store.seed("", QString("x.png"), QString("#fff"));
  EXPECT_EQ(store.avatarFor("", "none"), QStringLiteral("none"));
  // Seeding fills the cache silently, even when it overwrites a value as the status did here.
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(IdentityStoreTest, LookupsFallBackOnlyWhenNothingIsHeld) {
  // An empty string is a value, while std::nullopt means not given. This call therefore creates
  // held, empty entries, and the fallbacks passed below are not used.
  store.seed("bob", QString(""), QString(""), QString(""), QString(""));
  // A held empty text counts as held.
  EXPECT_EQ(store.colourFor("bob", "#123"), QString(""));
  EXPECT_EQ(store.avatarFor("bob", "def.png"), QString(""));
  EXPECT_EQ(store.statusFor("bob", "offline"), QString(""));
  EXPECT_EQ(store.colourFor("carol", "#123"), QStringLiteral("#123"));
  EXPECT_EQ(store.activityFor("carol"), QString());
  EXPECT_EQ(store.activityTypeFor("carol"), QString());
}

TEST_F(IdentityStoreTest, DisplayNamePrefersHeldNicknameThenFallbackThenName) {
  // Holds an empty nickname, which blocks the fallback but is not shown itself.
  store.seed("Bob", std::nullopt, std::nullopt, QString(""));
  store.seed("Dana", std::nullopt, std::nullopt, QString("Dee"));
  struct Case { const char* user; std::optional<QString> fallback; const char* expected; };
  // A held, non-empty nickname wins over the fallback. Where the name itself is returned it keeps
  // the caller's spelling, so "BOB" stays "BOB" although the key is lower case.
  const Case cases[] = {
      {"Dana", std::nullopt, "Dee"},
      {"DANA", QString("Other"), "Dee"},
      {"Bob", QString("Bobby"), "Bob"},   // held empty nickname: the name as passed
      {"BOB", std::nullopt, "BOB"},
      {"Eve", QString("Evie"), "Evie"},    // nothing held: the fallback
      {"Eve", QString(""), "Eve"},
      {"Eve", std::nullopt, "Eve"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(store.displayName(c.user, c.fallback), QString::fromLatin1(c.expected)) << c.user;
  }
}

// Unlike seed(), update() and setActivityLocal() signal before they return; no flush is needed
// before the counts are read.
TEST_F(IdentityStoreTest, LocalChangesNotifyAtOnce) {
  QSignalSpy changed(&store, &IdentityStore::changed);
  store.update("Me", QString("me.png"), std::nullopt);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(store.avatarFor("me", ""), QStringLiteral("me.png"));
  EXPECT_EQ(store.colourFor("me", "none"), QStringLiteral("none"));
  // Gives just a colour; the avatar set by the previous call must survive.
  store.update("me", std::nullopt, QString("#abc"));
  EXPECT_EQ(store.avatarFor("me", ""), QStringLiteral("me.png"));
  EXPECT_EQ(store.colourFor("me", ""), QStringLiteral("#abc"));
  EXPECT_EQ(changed.count(), 2);

  store.setActivityLocal("Me", "");  // nothing held counts as empty: no change
  EXPECT_EQ(changed.count(), 2);
  store.setActivityLocal("Me", "Chess");
  // Same user in another case and the same activity, so there is no second signal: the count goes
  // from 2 to 3, not 4.
  store.setActivityLocal("ME", "Chess");
  EXPECT_EQ(changed.count(), 3);
  EXPECT_EQ(store.activityFor("me"), QStringLiteral("Chess"));
  store.setActivityLocal("", "Chess");
  EXPECT_EQ(changed.count(), 3);
}

TEST_F(IdentityStoreTest, EventsUpdateTheCache) {
  store.start();
  // Holds an avatar, a colour and a nickname but no status, while the entry for the new name has a
  // colour and a status. The rename must merge the two: the old colour #111 replaces #999, and
  // "online" stays.
  store.seed("Old", QString("o.png"), QString("#111"), QString("Oldie"));
  store.seed("new", std::nullopt, QString("#999"), std::nullopt, QString("online"));

  push("USERNAME_CHANGE", {{"old", "OLD"}, {"new", "New"}});
  push("MEMBER_UPDATE", {{"username", "Zed"}, {"nickname", "Zee"}});
  push("PRESENCE_UPDATE", {{"user", "Pat"}, {"status", "dnd"}, {"activityType", "playing"}});
  push("USER_UPDATE", {{"user", "Uma"}, {"avatar", "u.png"}, {"color", 7}});
  // Carries an avatar but is not an event type the store takes identity data from, so "u.png" must
  // remain.
  push("MESSAGE_CREATE", {{"user", "Uma"}, {"avatar", "ignored.png"}});
  flush();

  // Moved under the new name; the new name keeps what the old one lacked.
  EXPECT_EQ(store.avatarFor("new", ""), QStringLiteral("o.png"));
  EXPECT_EQ(store.colourFor("new", ""), QStringLiteral("#111"));
  EXPECT_EQ(store.displayName("new"), QStringLiteral("Oldie"));
  EXPECT_EQ(store.statusFor("new", ""), QStringLiteral("online"));
  EXPECT_EQ(store.avatarFor("old", "gone"), QStringLiteral("gone"));
  EXPECT_EQ(store.colourFor("old", "gone"), QStringLiteral("gone"));

  EXPECT_EQ(store.displayName("ZED"), QStringLiteral("Zee"));
  EXPECT_EQ(store.statusFor("pat", ""), QStringLiteral("dnd"));
  EXPECT_EQ(store.activityFor("pat"), QString());  // missing "activity" is empty
  EXPECT_EQ(store.activityTypeFor("pat"), QStringLiteral("playing"));
  EXPECT_EQ(store.avatarFor("uma", ""), QStringLiteral("u.png"));
  EXPECT_EQ(store.colourFor("uma", ""), QStringLiteral("7"));  // text form of the value
}

TEST_F(IdentityStoreTest, EventsThatChangeNothingAreIgnored) {
  store.start();
  store.seed("Bob", QString("b.png"));
  QSignalSpy changed(&store, &IdentityStore::changed);
  // Both names have the same key. Moving the entry onto itself and then removing the old name
  // would lose it.
  push("USERNAME_CHANGE", {{"old", "Bob"}, {"new", "bob"}});
  push("USERNAME_CHANGE", {{"old", ""}, {"new", "x"}});
  // The remaining frames lack the new name or the user they apply to, so there is no entry to
  // write.
  push("USERNAME_CHANGE", {{"old", "Bob"}});
  push("MEMBER_UPDATE", {{"nickname", "nobody"}});
  push("PRESENCE_UPDATE", {{"status", "online"}});
  push("USER_UPDATE", {{"avatar", "a.png"}});
  flush();
  EXPECT_EQ(store.avatarFor("bob", ""), QStringLiteral("b.png"));
  EXPECT_EQ(store.avatarFor("", "none"), QStringLiteral("none"));
  EXPECT_EQ(store.avatarFor("x", "none"), QStringLiteral("none"));
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(IdentityStoreTest, EventsArrivingTogetherNotifyOnce) {
  store.start();
  store.start();  // a second start keeps the one subscription
  QSignalSpy changed(&store, &IdentityStore::changed);
  // Ten events are handled before the loop gets round to the notification, so listeners refresh
  // once rather than ten times.
  for (int i = 0; i < 10; ++i) push("PRESENCE_UPDATE", {{"user", QStringLiteral("u%1").arg(i)}, {"status", "online"}});
  flush();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(store.statusFor("u9", ""), QStringLiteral("online"));

  // A later batch must signal again; the merging may not stay latched after the first.
  push("MEMBER_UPDATE", {{"username", "u1"}, {"nickname", "One"}});
  flush();
  EXPECT_EQ(changed.count(), 2);
}

// Clearing drops the cached values but not the subscription, so no new start() is needed before
// further events count.
TEST_F(IdentityStoreTest, ClearEmptiesButKeepsListening) {
  store.start();
  store.seed("a", QString("a.png"), QString("#1"), QString("A"), QString("online"));
  store.setActivityLocal("a", "Chess");
  store.clear();
  EXPECT_EQ(store.avatarFor("a", "-"), QStringLiteral("-"));
  EXPECT_EQ(store.colourFor("a", "-"), QStringLiteral("-"));
  EXPECT_EQ(store.statusFor("a", "-"), QStringLiteral("-"));
  EXPECT_EQ(store.displayName("a"), QStringLiteral("a"));
  EXPECT_EQ(store.activityFor("a"), QString());

  push("USER_UPDATE", {{"user", "a"}, {"avatar", "b.png"}});
  flush();
  EXPECT_EQ(store.avatarFor("a", ""), QStringLiteral("b.png"));
}

// Takes the whole path from socket to cache, with two spellings of one name that must end up in
// one entry.
TEST(IdentityStoreGatewayTest, FollowsEventsFromTheLiveGateway) {
  ScopedVirtualClock clock;
  FakeService service;
  FakeGateway fake(service);
  GatewayClient gateway;
  gateway.setApiBaseUrl(service.baseUrl());
  IdentityStore store(&gateway);
  store.start();
  QSignalSpy changed(&store, &IdentityStore::changed);

  gateway.start(QStringLiteral("tok"));
  ASSERT_TRUE(spinUntil([&] { return gateway.connected(); }));
  ASSERT_TRUE(fake.sendEvent("PRESENCE_UPDATE", "", "", {{"user", "Kim"}, {"status", "idle"}, {"activity", "Pool"}}));
  ASSERT_TRUE(fake.sendEvent("USER_UPDATE", "", "", {{"user", "KIM"}, {"avatar", "k.png"}, {"color", "#0f0"}}));
  // The avatar comes with the second event. Events arrive in order, so once it is there the
  // presence values are too.
  ASSERT_TRUE(spinUntil([&] { return store.avatarFor("kim", "") == QLatin1String("k.png"); }));
  EXPECT_EQ(store.statusFor("Kim", ""), QStringLiteral("idle"));
  EXPECT_EQ(store.activityFor("kim"), QStringLiteral("Pool"));
  EXPECT_EQ(store.colourFor("kim", ""), QStringLiteral("#0f0"));
  // At least one, not exactly one: the two frames may arrive in separate turns of the event loop
  // and then signal separately.
  EXPECT_TRUE(spinUntil([&] { return changed.count() >= 1; }));
}

}  // namespace
