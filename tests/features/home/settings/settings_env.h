#pragma once

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/memory_preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "core/keybinds/keybind_dispatcher.h"
#include "support/native_channel_fake.h"

#include "features/community/channels/guild_admin_test_env.h"

namespace tavrune::testing {

// The stand-in service behind the app container, with fresh settings in a
// memory store and fake native channels.
class SettingsEnv : public GuildAdminEnv {
 protected:
  SettingsEnv() {
    AppSettings::resetForTesting();
    store = std::make_shared<MemoryPreferencesStore>();
    await(Prefs::init(store));
    KeybindDispatcher::instance().resetForTesting();
  }
  ~SettingsEnv() override {
    KeybindDispatcher::instance().resetForTesting();
    AppSettings::resetForTesting();
    Prefs::resetForTesting();
  }

  // The JSON body of the only request to `path`.
  QJsonObject onlyBody(const QString& method, const QString& path) {
    const auto sent = service.requestsTo(method, path);
    EXPECT_EQ(sent.size(), 1) << path.toStdString();
    return sent.isEmpty() ? QJsonObject{} : sent.first().jsonObject();
  }

  std::shared_ptr<MemoryPreferencesStore> store;
  FakeNativeChannels natives;
};

}  // namespace tavrune::testing
