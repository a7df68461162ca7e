#pragma once

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/memory_preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "core/logging/app_logger.h"
#include "core/platform/credential_store_memory.h"
#include "core/secure_token_store/secure_token_store.h"
#include "support/test_async.h"

#include <gtest/gtest.h>

namespace tavrune::testing {

// Puts every process-wide settings value back to its start, with an in-memory
// credential store, before and after each test.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { resetAll(); }
  void TearDown() override {
    resetAll();
    // The texts come back too: a suite after this one in the process reads
    // the real table, as it would in a process of its own.
    L10n::resetForTesting();
  }

  // Runs Prefs::init over an in-memory store seeded with `values`.
  std::shared_ptr<MemoryPreferencesStore> initWith(const QJsonObject& values) {
    auto store = std::make_shared<MemoryPreferencesStore>(values);
    await(Prefs::init(store));
    return store;
  }

  std::shared_ptr<MemoryCredentialStore> credentials;

 private:
  void resetAll() {
    AppSettings::resetForTesting();
    Prefs::resetForTesting();
    L10n::resetForTesting();
    L10n::setTableForTesting({});
    credentials = std::make_shared<MemoryCredentialStore>();
    SecureTokenStore::resetForTesting(credentials);
    AppLogger::instance().clear();
  }
};

}  // namespace tavrune::testing
