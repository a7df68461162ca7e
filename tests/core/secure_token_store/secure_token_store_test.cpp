/*
 * Drives the static SecureTokenStore against a scripted credential store and in-memory
 * preferences, comparing what it reports with what it stored under "sec.curToken" and
 * "sec.accounts". Tests either call remember, setCurrentToken and forget directly, or seed the
 * backend and the legacy preferences and then run hydrate. The store's state is static and
 * outlives a test, so the fixture resets it with a new backend before and after. Stored values are
 * checked right after a call with no waiting, which works because the scripted coroutines finish
 * without suspending.
 */
#include "core/secure_token_store/secure_token_store.h"

#include "core/app_kernel/memory_preferences_store.h"
#include "core/logging/app_logger.h"
#include "core/platform/credential_store_fallback.h"
#include "core/platform/credential_store_memory.h"
#include "scripted_credential_store.h"
#include "support/test_async.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::ScriptedCredentialStore;

namespace {

class SecureTokenStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backend has to exist before the reset hands it over. The log is cleared last, so lines
    // from earlier tests cannot count in the log test.
    creds = std::make_shared<ScriptedCredentialStore>();
    SecureTokenStore::resetForTesting(creds);
    AppLogger::instance().clear();
  }
  // Swaps the scripted backend for a plain memory one, so later users of the static store do not
  // meet this test's failure switches.
  void TearDown() override { SecureTokenStore::resetForTesting(std::make_shared<MemoryCredentialStore>()); }

  // Runs hydration to its end and returns the preferences, so a test can see which legacy keys are
  // still there. With no argument there is nothing to migrate.
  std::shared_ptr<MemoryPreferencesStore> hydrate(const QJsonObject& legacy = {}) {
    auto prefs = std::make_shared<MemoryPreferencesStore>(legacy);
    tavrune::testing::await(SecureTokenStore::hydrate(prefs));
    return prefs;
  }

  std::shared_ptr<ScriptedCredentialStore> creds;
};

}  // namespace

TEST_F(SecureTokenStoreTest, RememberKeepsAccountsInFirstSignInOrder) {
  SecureTokenStore::remember("zed", "t-zed");
  SecureTokenStore::remember("amy", "t-amy");
  // Updating a known account replaces its token but keeps its place: zed stays before amy.
  SecureTokenStore::remember("zed", "t-zed2");
  EXPECT_EQ(SecureTokenStore::currentToken(), "t-zed2");
  EXPECT_EQ(SecureTokenStore::accounts().keys(), (QStringList{"zed", "amy"}));
  EXPECT_EQ(SecureTokenStore::accounts().value("zed"), "t-zed2");
  EXPECT_EQ(creds->values.value("sec.curToken"), "t-zed2");
  // The text is compared exactly because the order is part of the stored format. A QJsonObject
  // would sort its keys and put amy first.
  EXPECT_EQ(creds->values.value("sec.accounts"), R"({"zed":"t-zed2","amy":"t-amy"})");
}

TEST_F(SecureTokenStoreTest, EmptyTokensNeverBecomeCurrent) {
  SecureTokenStore::remember("amy", "t-amy");
  // An empty token clears the current one, yet the token saved for amy is not overwritten.
  SecureTokenStore::remember("amy", "");
  EXPECT_EQ(SecureTokenStore::currentToken(), std::nullopt);
  EXPECT_EQ(SecureTokenStore::accounts().value("amy"), "t-amy");
  EXPECT_FALSE(creds->values.contains("sec.curToken"));

  // A current token may belong to no saved account; setting or emptying it leaves the account list
  // alone.
  SecureTokenStore::setCurrentToken("guest-1");
  EXPECT_EQ(SecureTokenStore::currentToken(), "guest-1");
  SecureTokenStore::setCurrentToken("");
  EXPECT_EQ(SecureTokenStore::currentToken(), std::nullopt);
  EXPECT_EQ(SecureTokenStore::accounts().keys(), QStringList{"amy"});
}

TEST_F(SecureTokenStoreTest, ClearCurrentKeepsAccountsForgetDropsOne) {
  SecureTokenStore::remember("amy", "t-amy");
  SecureTokenStore::remember("bob", "t-bob");
  SecureTokenStore::clearCurrent();
  EXPECT_EQ(SecureTokenStore::currentToken(), std::nullopt);
  EXPECT_EQ(SecureTokenStore::accounts().size(), 2);
  EXPECT_FALSE(creds->values.contains("sec.curToken"));

  // Sets a current token again, since otherwise the check after the next forget would hold without
  // forget doing anything.
  SecureTokenStore::setCurrentToken("t-bob");
  SecureTokenStore::forget("carol");  // not saved: still clears the current token
  EXPECT_EQ(SecureTokenStore::currentToken(), std::nullopt);
  SecureTokenStore::forget("amy");
  EXPECT_EQ(SecureTokenStore::accounts().keys(), QStringList{"bob"});
  EXPECT_EQ(creds->values.value("sec.accounts"), R"({"bob":"t-bob"})");
}

TEST_F(SecureTokenStoreTest, HydrateReadsBothKeysInStoredOrder) {
  // Hydration drops the entry with an empty token, turns the number 12345 into the text "12345",
  // and leaves the rest in stored order.
  creds->values = {{"sec.curToken", "t-cur"},
                   {"sec.accounts", R"({"zed":"t-zed","empty":"","num":12345,"amy":"t-amy"})"}};
  hydrate();
  EXPECT_EQ(SecureTokenStore::currentToken(), "t-cur");
  EXPECT_EQ(SecureTokenStore::accounts().keys(), (QStringList{"zed", "num", "amy"}));
  EXPECT_EQ(SecureTokenStore::accounts().value("num"), "12345");
}

TEST_F(SecureTokenStoreTest, MalformedAccountsTextLeavesAccountsEmpty) {
  // Covers text that is not JSON, JSON of the wrong kind (an array and a string) and no text at
  // all.
  for (const char* text : {"not json", "[\"a\"]", "\"text\"", ""}) {
    // Starts each text from an unhydrated store, so nothing from the previous round can affect the
    // result.
    SecureTokenStore::resetForTesting(creds);
    creds->values = {{"sec.curToken", ""}, {"sec.accounts", text}};
    hydrate();
    EXPECT_TRUE(SecureTokenStore::accounts().isEmpty()) << text;
    EXPECT_EQ(SecureTokenStore::currentToken(), std::nullopt) << text;
  }
}

TEST_F(SecureTokenStoreTest, UnreadableStoreEndsQuietlyWithWhatWasRead) {
  creds->values = {{"sec.curToken", "t-cur"}, {"sec.accounts", R"({"amy":"t-amy"})"}};
  // The two keys fail separately: the current token is still read and kept, while the accounts
  // stay empty.
  creds->failReads = {"sec.accounts"};
  auto prefs = hydrate({{"accounts", QJsonArray{"bob=t-bob"}}});
  EXPECT_EQ(SecureTokenStore::currentToken(), "t-cur");
  EXPECT_TRUE(SecureTokenStore::accounts().isEmpty());
  EXPECT_TRUE(prefs->contains("accounts"));  // no migration after a failed read
}

TEST_F(SecureTokenStoreTest, PlainTextTokensMoveIntoTheSecureStore) {
  // Entries split at the first "=", so "bob=t=b" gives bob the token "t=b". "=bad" has no name and
  // "nobody" has no separator, so both are dropped.
  auto prefs = hydrate({{"curToken", "t-legacy"}, {"accounts", QJsonArray{"amy=t-amy", "=bad", "nobody", "bob=t=b"}}});
  EXPECT_EQ(SecureTokenStore::currentToken(), "t-legacy");
  EXPECT_EQ(SecureTokenStore::accounts().keys(), (QStringList{"amy", "bob"}));
  EXPECT_EQ(SecureTokenStore::accounts().value("bob"), "t=b");
  EXPECT_EQ(creds->values.value("sec.curToken"), "t-legacy");
  EXPECT_EQ(creds->values.value("sec.accounts"), R"({"amy":"t-amy","bob":"t=b"})");
  EXPECT_FALSE(prefs->contains("curToken"));
  EXPECT_FALSE(prefs->contains("accounts"));
}

TEST_F(SecureTokenStoreTest, SecureValuesWinButLegacyKeysAreStillRemoved) {
  creds->values = {{"sec.curToken", "t-secure"}, {"sec.accounts", R"({"amy":"t-amy"})"}};
  // The legacy list is not merged into a secure one: bob is discarded and amy stays the sole
  // account.
  auto prefs = hydrate({{"curToken", "t-legacy"}, {"accounts", QJsonArray{"bob=t-bob"}}});
  EXPECT_EQ(SecureTokenStore::currentToken(), "t-secure");
  EXPECT_EQ(SecureTokenStore::accounts().keys(), QStringList{"amy"});
  EXPECT_FALSE(prefs->contains("curToken"));
  EXPECT_FALSE(prefs->contains("accounts"));
  EXPECT_FALSE(creds->calls.contains("write sec.accounts"));  // nothing new to persist
}

TEST_F(SecureTokenStoreTest, FailedWriteKeepsLegacyKeysForTheNextStart) {
  creds->failWrites = true;
  auto prefs = hydrate({{"curToken", "t-legacy"}});
  // The token works for this run although it could not be stored.
  EXPECT_EQ(SecureTokenStore::currentToken(), "t-legacy");
  EXPECT_TRUE(prefs->contains("curToken"));
}

// Memory-only secrets would be gone at the next start, so the plain-text
// copies stay until a real credential store holds them.
TEST_F(SecureTokenStoreTest, MemoryFallbackKeepsLegacyKeys) {
  auto primary = std::make_unique<ScriptedCredentialStore>();
  // Set before the move, because the fallback store owns the primary afterwards. With each primary
  // operation failing, the tokens can be held in memory at best.
  primary->failAll = true;
  SecureTokenStore::resetForTesting(std::make_shared<FallbackCredentialStore>(std::move(primary)));
  auto prefs = hydrate({{"curToken", "t-legacy"}, {"accounts", QJsonArray{"amy=t-amy"}}});
  EXPECT_EQ(SecureTokenStore::currentToken(), "t-legacy");
  EXPECT_TRUE(prefs->contains("curToken"));
  EXPECT_TRUE(prefs->contains("accounts"));
}

TEST_F(SecureTokenStoreTest, TokensNeverReachTheLog) {
  creds->failWrites = true;
  hydrate({{"curToken", "t-legacy"}});
  SecureTokenStore::remember("amy", "t-amy");
  // The tokens used here start with "t-", so one search finds either of them. Failing writes bring
  // the error paths into the check too.
  for (const QString& line : AppLogger::instance().formattedLines()) EXPECT_FALSE(line.contains("t-")) << line.toStdString();
}
