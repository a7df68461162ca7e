/*
 * Checks a credential store that wraps a primary one and falls back to memory. If the primary
 * fails on its first use, the wrapper leaves it for good, logs one warning and keeps values in
 * memory. Once the primary has answered, later failures go to the caller instead and nothing
 * moves.
 */
#include "core/platform/credential_store_fallback.h"

#include "core/logging/app_logger.h"
#include "scripted_credential_store.h"
#include "support/test_async.h"

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::ScriptedCredentialStore;

namespace {

int warnings() {
  int n = 0;
  // Adds 1 for each warning. The log is shared, so each test clears it first.
  for (const LogEntry& e : AppLogger::instance().lines()) n += e.level == LogLevel::Warning;
  return n;
}

}  // namespace

TEST(FallbackCredentialStore, StoreThatNeverAnswersMovesToMemoryWithOneWarning) {
  AppLogger::instance().clear();
  auto primary = std::make_unique<ScriptedCredentialStore>();
  primary->failAll = true;
  // Ownership moves into the store below; this pointer stays usable as long as that store lives.
  ScriptedCredentialStore* raw = primary.get();
  FallbackCredentialStore store(std::move(primary));

  const CredentialRead first = tavrune::testing::await(store.read("sec.curToken"));
  // The failed read is reported as a successful one without a value, so callers see an empty
  // store.
  EXPECT_TRUE(first.ok);
  EXPECT_FALSE(first.value.has_value());
  EXPECT_TRUE(store.inMemory());
  EXPECT_FALSE(store.persistent());

  EXPECT_TRUE(tavrune::testing::await(store.write("sec.curToken", "secret-token")));
  EXPECT_EQ(tavrune::testing::await(store.read("sec.curToken")).value, "secret-token");
  EXPECT_TRUE(tavrune::testing::await(store.remove("sec.curToken")));
  EXPECT_FALSE(tavrune::testing::await(store.read("sec.curToken")).value.has_value());

  EXPECT_EQ(raw->calls, QStringList{"read sec.curToken"});  // never asked again
  EXPECT_EQ(warnings(), 1);
  const QString warning = AppLogger::instance().lines().last().message;
  EXPECT_TRUE(warning.contains("no keyring daemon")) << warning.toStdString();
  for (const LogEntry& e : AppLogger::instance().lines()) EXPECT_FALSE(e.message.contains("secret-token"));
}

TEST(FallbackCredentialStore, LaterFailuresOfAnAnsweringStoreAreReported) {
  AppLogger::instance().clear();
  auto primary = std::make_unique<ScriptedCredentialStore>();
  ScriptedCredentialStore* raw = primary.get();
  FallbackCredentialStore store(std::move(primary));

  EXPECT_TRUE(tavrune::testing::await(store.write("k", "v")));
  // Fails only after one write has succeeded, which is what rules out the fallback.
  raw->failAll = true;
  EXPECT_FALSE(tavrune::testing::await(store.write("k", "v2")));
  EXPECT_FALSE(tavrune::testing::await(store.read("k")).ok);
  EXPECT_FALSE(store.inMemory());
  EXPECT_TRUE(store.persistent());
  EXPECT_EQ(warnings(), 0);
}
