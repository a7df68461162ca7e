/*
 * Tests the way back from the settings in memory to the store, and the session operations around
 * it. Sets, keybinds and devices are written from the static fields of AppSettings, while single
 * values go through typed setters. Saving a session, clearing it or logging out touches three
 * places: the current user in the store, the tokens in the credential store, and the hooks. The
 * last tests use a real file to check when changes reach the disk.
 */
#include "core/app_kernel/prefs.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/settings_test_fixture.h"

#include "core/app_kernel/json_file_preferences_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::SettingsTest;

namespace {

// Records the hooks start-up would set, in call order.
struct HookLog {
  QStringList calls;
  // The lambdas hold this, so the log must stay in place for as long as Prefs may call the hooks.
  void install() {
    Prefs::stopGatewayHook = [this] { calls.append(QStringLiteral("stopGateway")); };
    Prefs::sessionSyncHook = [this](const QString& user, const QString& token) {
      calls.append(QStringLiteral("sync(%1,%2)").arg(user, token));
    };
  }
};

}  // namespace

TEST_F(SettingsTest, SaveSetsWritesKeyValueAndPlainLists) {
  auto store = initWith({});
  using S = AppSettings;
  // Names go in against alphabetical order here and below, so a container that sorts its keys
  // would fail the checks.
  S::serverFolder.insert("g2", "Work");
  S::serverFolder.insert("g1", "Games");
  S::userVolume.insert("zed", 1.0);
  S::userVolume.insert("amy", 0.35);
  S::screenAudioVolume.insert("bob", 2);
  // The value holds an equals sign and a draft key below holds colons. Both survive because
  // reading splits at the first equals sign, which also means a key must not contain one.
  S::userNotes.insert("amy", "likes=cats");
  S::collapsedCategories.insert("c2");
  S::collapsedCategories.insert("c1");
  S::mutedUsers.insert("bob");
  S::drafts.insert("dm:amy:bob", "see you");

  Prefs::saveSets();
  EXPECT_EQ(store->getStringList("serverFolders"), (QStringList{"g2=Work", "g1=Games"}));
  EXPECT_EQ(store->getStringList("userVolume"), (QStringList{"zed=1.0", "amy=0.35"}));
  // The whole number 2 is written as "2.0", the same form that formatReal gives.
  EXPECT_EQ(store->getStringList("screenAudioVolume"), QStringList{"bob=2.0"});
  EXPECT_EQ(store->getStringList("userNotes"), QStringList{"amy=likes=cats"});
  EXPECT_EQ(store->getStringList("collapsedCategories"), (QStringList{"c2", "c1"}));
  EXPECT_EQ(store->getStringList("mutedUsers"), QStringList{"bob"});
  EXPECT_EQ(store->getStringList("drafts"), QStringList{"dm:amy:bob=see you"});

  // What was written loads back the same, order included.
  const QJsonObject written = store->values();
  // Empties the fields, so the values checked next can only come from the written snapshot.
  AppSettings::resetForTesting();
  initWith(written);
  EXPECT_EQ(S::serverFolder.keys(), (QStringList{"g2", "g1"}));
  EXPECT_DOUBLE_EQ(S::userVolume.value("amy", 0), 0.35);
  EXPECT_EQ(S::userNotes.value("amy", {}), "likes=cats");
  EXPECT_EQ(S::collapsedCategories.values(), (QStringList{"c2", "c1"}));
}

TEST_F(SettingsTest, SaveKeybindsAndDevices) {
  // The old camera id is there so that saving an empty one has something to remove. Empty device
  // fields are deleted, not stored as empty text.
  auto store = initWith({{"camId", "old-cam"}});
  AppSettings::keybinds.insert("mute", "ctrl+0x6d");
  AppSettings::keybinds.insert("deafen", "alt+0x100000801");
  EXPECT_TRUE(Prefs::saveKeybinds());
  EXPECT_EQ(store->getStringList("keybinds"), (QStringList{"mute=ctrl+0x6d", "deafen=alt+0x100000801"}));

  AppSettings::micId = "mic-7";
  AppSettings::micLabel = "";
  AppSettings::camId = "";
  Prefs::saveDevices();
  EXPECT_EQ(store->getString("micId"), "mic-7");
  EXPECT_FALSE(store->contains("micLabel"));
  EXPECT_FALSE(store->contains("camId"));
}

TEST_F(SettingsTest, TypedSettersAndTextScale) {
  auto store = initWith({});
  EXPECT_TRUE(Prefs::setBool("compact", true));
  EXPECT_TRUE(Prefs::setInt("ptt_mouse", 16));
  EXPECT_TRUE(Prefs::setString("presence", "idle"));
  // Takes no key: the value always goes to "textScale".
  EXPECT_TRUE(Prefs::setDouble(1.2));
  EXPECT_EQ(Prefs::getBool("compact"), true);
  EXPECT_EQ(Prefs::getString("presence"), "idle");
  EXPECT_EQ(store->getInt("ptt_mouse"), 16);
  EXPECT_EQ(store->getDouble("textScale"), 1.2);
  EXPECT_EQ(Prefs::getBool("presence"), std::nullopt);  // a text is not a bool
  EXPECT_TRUE(Prefs::remove("presence"));
  EXPECT_EQ(Prefs::getString("presence"), std::nullopt);
}

TEST_F(SettingsTest, SessionOperationsKeepStoreTokensAndHooksInStep) {
  HookLog hooks;
  hooks.install();
  auto store = initWith({});

  Prefs::saveSession("amy", "tok-amy");
  // A second sign-in replaces the current user and token but keeps amy among the accounts.
  Prefs::saveSession("bob", "tok-bob");
  EXPECT_EQ(Prefs::currentUser(), "bob");
  EXPECT_EQ(SecureTokenStore::currentToken(), "tok-bob");
  EXPECT_EQ(hooks.calls, (QStringList{"sync(amy,tok-amy)", "sync(bob,tok-bob)"}));

  hooks.calls.clear();
  Prefs::clearCurrent();
  // The gateway stops before the session is synced as empty. Clearing ends only the current
  // session, so both accounts stay available for switching.
  EXPECT_EQ(hooks.calls, (QStringList{"stopGateway", "sync(,)"}));
  EXPECT_EQ(Prefs::currentUser(), std::nullopt);
  EXPECT_EQ(SecureTokenStore::currentToken(), std::nullopt);
  EXPECT_EQ(SecureTokenStore::accounts().keys(), (QStringList{"amy", "bob"}));

  Prefs::saveSession("bob", "tok-bob2");
  // Unlike clearCurrent, this also drops bob's account, while amy's token stays as it was.
  Prefs::logout("bob");
  EXPECT_EQ(SecureTokenStore::currentToken(), std::nullopt);
  EXPECT_EQ(SecureTokenStore::accounts().keys(), QStringList{"amy"});
  EXPECT_EQ(SecureTokenStore::accounts().value("amy"), "tok-amy");

  // Tokens live in the credential store only.
  const QByteArray prefsFile = QJsonDocument(store->values()).toJson();
  // The test tokens share the prefix "tok-", so one search finds any of them here and in the log
  // lines.
  EXPECT_FALSE(prefsFile.contains("tok-"));
  for (const QString& line : AppLogger::instance().formattedLines()) EXPECT_FALSE(line.contains("tok-"));
}

TEST_F(SettingsTest, WithoutAStoreWritesAreSkippedButTokensAndHooksStillMove) {
  HookLog hooks;
  hooks.install();
  tavrune::testing::await(Prefs::init(nullptr));

  EXPECT_FALSE(Prefs::setBool("compact", true));
  EXPECT_EQ(Prefs::getBool("compact"), std::nullopt);
  Prefs::saveSets();
  EXPECT_FALSE(Prefs::saveKeybinds());

  // The current user is kept in the store and is lost without one. The token has its own storage
  // and the hooks need none, so both still work.
  Prefs::saveSession("amy", "tok-amy");
  EXPECT_EQ(Prefs::currentUser(), std::nullopt);
  EXPECT_EQ(SecureTokenStore::currentToken(), "tok-amy");
  Prefs::clearCurrent();
  EXPECT_EQ(SecureTokenStore::currentToken(), std::nullopt);
  EXPECT_EQ(hooks.calls, (QStringList{"sync(amy,tok-amy)", "stopGateway", "sync(,)"}));
}

TEST_F(SettingsTest, UnsetHooksAreSkipped) {
  initWith({});
  // No hook is installed here, so saving and logging out must check for one before calling it.
  Prefs::saveSession("amy", "tok-amy");
  Prefs::logout("amy");
  EXPECT_TRUE(SecureTokenStore::accounts().isEmpty());
}

namespace {

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST_F(SettingsTest, AStoredNoteSurvivesAForeignEntryStartAndSave) {
  QTemporaryDir dir;
  const QString path = dir.filePath("preferences.json");
  {
    // Written by hand, because the typed setters cannot produce a list with a number in it. The
    // scope closes the file before the store opens it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"userNotes":["amy=hi",5]})");
  }
  tavrune::testing::await(Prefs::init(JsonFilePreferencesStore::open(path)));
  Prefs::saveSets();
  // Forces the write now, as no event loop turn runs before the file is opened again.
  ASSERT_TRUE(Prefs::flush());
  EXPECT_EQ(JsonFilePreferencesStore::open(path)->getStringList("userNotes"), QStringList{"amy=hi"});
}

TEST_F(SettingsTest, SaveSetsIsOneWriteAndSignOutReachesTheFileAtOnce) {
  QTemporaryDir dir;
  const QString path = dir.filePath("preferences.json");
  auto opened = JsonFilePreferencesStore::open(path);
  // Taken before the move, since Prefs owns the store afterwards. It stays valid only while Prefs
  // keeps that store.
  JsonFilePreferencesStore* store = opened.get();
  tavrune::testing::await(Prefs::init(std::move(opened)));
  // Lets any write queued during loading finish, so the count below is a steady baseline.
  QCoreApplication::processEvents();
  const int before = store->writeCount();

  AppSettings::userNotes.insert("amy", "hi");
  AppSettings::drafts.insert("chan1", "half");
  Prefs::saveSets();
  QCoreApplication::processEvents();
  EXPECT_EQ(store->writeCount(), before + 1);

  Prefs::saveSession("amy", "tok-amy");
  QCoreApplication::processEvents();
  EXPECT_TRUE(fileBytes(path).contains("curUser"));
  // Left pending on purpose. Clearing the session flushes at once, and the whole store goes out
  // together, so this value must arrive in the same write that removes the user.
  Prefs::setString("presence", "dnd");
  Prefs::clearCurrent();  // no turn of the event loop after this
  const QByteArray onDisk = fileBytes(path);
  EXPECT_FALSE(onDisk.contains("curUser"));
  EXPECT_TRUE(onDisk.contains("dnd"));
}
