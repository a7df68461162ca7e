/*
 * Holds the one open settings store and moves values between it and AppSettings. init() has to
 * come first: it sets the store, passes it to SecureTokenStore::hydrate() and then loads the
 * settings. Grouped lists are written back through writeGroupedList(), which consults
 * g_unreadLists so that a field that could not be loaded does not wipe its stored value. Both ways
 * of signing out run through endCurrent(), which fixes the order of the steps.
 */
#include "core/app_kernel/prefs.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/json_file_preferences_store.h"
#include "core/app_kernel/key_value_list.h"
#include "core/app_kernel/settings_loader.h"
#include "core/secure_token_store/secure_token_store.h"

#include <QSet>

namespace tavrune {

namespace {

std::shared_ptr<PreferencesStore> g_store;

const QString kCurUser = QStringLiteral("curUser");

// Grouped keys whose stored value was there but was no list at all. Their
// fields start empty; writing that empty list back would destroy what the
// file holds, so it is written only once the field has entries again.
QSet<QString> g_unreadLists;

// Every key written through writeGroupedList() must be listed here; one left out is never marked
// unread, so an empty field would overwrite its stored value.
const QStringList& groupedListKeys() {
  static const QStringList keys = {QStringLiteral("serverFolders"), QStringLiteral("userVolume"),
                                   QStringLiteral("screenAudioVolume"), QStringLiteral("userNotes"), QStringLiteral("pendingNotes"),
                                   QStringLiteral("collapsedCategories"), QStringLiteral("mutedUsers"),
                                   QStringLiteral("drafts"), QStringLiteral("keybinds")};
  return keys;
}

// Until loading is through, every stored grouped list counts as unread, so a
// load that stops early protects them all.
void noteUnreadLists(const PreferencesStore& store, bool loaded) {
  g_unreadLists.clear();
  for (const QString& key : groupedListKeys()) {
    // Before loading, a stored "drafts" is marked even if it is a good list. Afterwards it is
    // marked only if getStringList() gives none, as for a stored number.
    if (store.contains(key) && (!loaded || !store.getStringList(key))) g_unreadLists.insert(key);
  }
}

bool writeGroupedList(const QString& key, const QStringList& entries) {
  if (!g_store) return false;
  if (entries.isEmpty() && g_unreadLists.contains(key)) return false;
  // The field has entries or was never marked, so the guard ends here: if the user later clears
  // it, the empty list is written.
  g_unreadLists.remove(key);
  return g_store->setStringList(key, entries);
}

}  // namespace

QCoro::Task<> Prefs::init() {
  co_await init(JsonFilePreferencesStore::open(JsonFilePreferencesStore::defaultPath()));
}

QCoro::Task<> Prefs::init(std::shared_ptr<PreferencesStore> store) {
  g_store = std::move(store);
  g_unreadLists.clear();
  // Marked before the first suspension point, because a saveSets() call during hydrate() would
  // find the fields not yet loaded and write them out empty.
  if (g_store) noteUnreadLists(*g_store, false);
  co_await SecureTokenStore::hydrate(g_store);
  // Hydration runs even without a store; only the settings need one.
  if (!g_store) co_return;
  loadAppSettings(*g_store);
  noteUnreadLists(*g_store, true);
}

std::shared_ptr<PreferencesStore> Prefs::store() { return g_store; }

std::optional<QString> Prefs::getString(const QString& key) {
  return g_store ? g_store->getString(key) : std::nullopt;
}

std::optional<bool> Prefs::getBool(const QString& key) { return g_store ? g_store->getBool(key) : std::nullopt; }

bool Prefs::setString(const QString& key, const QString& value) { return g_store && g_store->setString(key, value); }

bool Prefs::setBool(const QString& key, bool value) { return g_store && g_store->setBool(key, value); }

bool Prefs::setInt(const QString& key, qint64 value) { return g_store && g_store->setInt(key, value); }

bool Prefs::setDouble(double value) { return g_store && g_store->setDouble(QStringLiteral("textScale"), value); }

bool Prefs::remove(const QString& key) { return g_store && g_store->remove(key); }

std::optional<QString> Prefs::currentUser() { return getString(kCurUser); }

void Prefs::saveSession(const QString& username, const QString& token) {
  setString(kCurUser, username);
  SecureTokenStore::remember(username, token);
  if (sessionSyncHook) sessionSyncHook(username, token);
}

void Prefs::clearCurrent() {
  endCurrent([] { SecureTokenStore::clearCurrent(); });
}

void Prefs::logout(const QString& username) {
  // endCurrent() runs the lambda before it returns, so the captured reference does not outlive the
  // argument.
  endCurrent([&username] { SecureTokenStore::forget(username); });
}

// The gateway is stopped before any session data goes. "curUser" is removed and flushed ahead of
// the token, so once that write succeeds, an exit in between leaves no stored user whose token is
// gone. The session hook comes last and gets two empty texts, which stand for no session.
void Prefs::endCurrent(const std::function<void()>& dropToken) {
  if (stopGatewayHook) stopGatewayHook();
  remove(kCurUser);
  flush();
  dropToken();
  if (sessionSyncHook) sessionSyncHook(QString(), QString());
}

bool Prefs::flush() { return !g_store || g_store->flush(); }

// Covers the grouped lists except "keybinds", which has saveKeybinds() so that its caller learns
// the result. Each write stands alone: a list held back by the guard does not stop those after it.
void Prefs::saveSets() {
  if (!g_store) return;
  using S = AppSettings;
  writeGroupedList(QStringLiteral("serverFolders"), kv::encode(S::serverFolder));
  writeGroupedList(QStringLiteral("userVolume"), kv::encode(S::userVolume));
  writeGroupedList(QStringLiteral("screenAudioVolume"), kv::encode(S::screenAudioVolume));
  writeGroupedList(QStringLiteral("userNotes"), kv::encode(S::userNotes));
  writeGroupedList(QStringLiteral("pendingNotes"), S::pendingNotes.values());
  writeGroupedList(QStringLiteral("collapsedCategories"), S::collapsedCategories.values());
  writeGroupedList(QStringLiteral("mutedUsers"), S::mutedUsers.values());
  writeGroupedList(QStringLiteral("drafts"), kv::encode(S::drafts));
}

bool Prefs::saveKeybinds() { return writeGroupedList(QStringLiteral("keybinds"), kv::encode(AppSettings::keybinds)); }

void Prefs::saveDevices() {
  if (!g_store) return;
  using S = AppSettings;
  const std::pair<const char*, const QString*> fields[] = {{"micId", &S::micId}, {"micLabel", &S::micLabel},
                                                           {"spkId", &S::spkId}, {"spkLabel", &S::spkLabel},
                                                           {"camId", &S::camId}, {"camLabel", &S::camLabel}};
  for (const auto& [key, value] : fields) {
    // An empty field removes its key instead of storing an empty text; the loader turns the
    // missing key back into an empty field.
    if (value->isEmpty()) {
      g_store->remove(QLatin1String(key));
    } else {
      g_store->setString(QLatin1String(key), *value);
    }
  }
}

void Prefs::resetForTesting() {
  g_store.reset();
  g_unreadLists.clear();
  sessionSyncHook = nullptr;
  stopGatewayHook = nullptr;
}

}  // namespace tavrune
