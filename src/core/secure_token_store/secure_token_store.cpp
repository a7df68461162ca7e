/*
 * Keeps the session tokens in memory and writes changes to the credential store. Getters answer
 * from one shared state without touching the store, so hydrate has to finish before they reflect
 * what was saved earlier. remember, forget and the current-token calls edit that state first and
 * then call persist, whose task is dropped: it starts at once and goes on by itself. hydrate loads
 * the token, then the accounts, and only then takes over old plain-text values.
 */
#include "core/secure_token_store/secure_token_store.h"

#include "core/app_kernel/preferences_store.h"
#include "core/json/json_read.h"
#include "core/platform/credential_store_fallback.h"
#include "core/platform/credential_store_keychain.h"

#include <nlohmann/json.hpp>

namespace tavrune {

namespace {

const QString kCurTokenKey = QStringLiteral("sec.curToken");
const QString kAccountsKey = QStringLiteral("sec.accounts");
const QString kLegacyToken = QStringLiteral("curToken");
const QString kLegacyAccounts = QStringLiteral("accounts");

struct TokenStoreState {
  std::optional<QString> current;
  OrderedMap<QString> accounts;
  std::shared_ptr<CredentialStore> store;
};

TokenStoreState& tokenStoreState() {
  static TokenStoreState s;
  return s;
}

std::shared_ptr<CredentialStore> credentialStore() {
  TokenStoreState& s = tokenStoreState();
  // Made on first use, so a store installed through resetForTesting beforehand is used instead and
  // the keychain one is not created.
  if (!s.store) s.store = std::make_shared<FallbackCredentialStore>(std::make_unique<KeychainCredentialStore>());
  return s.store;
}

std::optional<QString> nonEmptyToken(const QString& token) {
  if (token.isEmpty()) return std::nullopt;
  return token;
}

// QJsonObject sorts its members; the account order must survive a restart.
QString encodeAccounts(const OrderedMap<QString>& accounts) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const QString& user : accounts.keys()) {
    object[user.toStdString()] = accounts.value(user, QString()).toStdString();
  }
  return QString::fromStdString(object.dump());
}

// Accepts tokens stored as other JSON types: 42 becomes "42", true becomes "true", and null
// becomes empty, which decodeAccounts then skips. Objects and arrays come back as their JSON text.
QString memberText(const nlohmann::ordered_json& v) {
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  if (v.is_number_integer()) return QString::number(v.get<qint64>());
  if (v.is_number_unsigned()) return QString::number(v.get<quint64>());
  if (v.is_number_float()) return json::text(QJsonValue(v.get<double>()));
  if (v.is_boolean()) return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
  if (v.is_null()) return {};
  return QString::fromStdString(v.dump());
}

// None means the text was empty, malformed or not an object, and the caller keeps what it has. An
// empty object is a valid, empty list.
std::optional<OrderedMap<QString>> decodeAccounts(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  const auto parsed = nlohmann::ordered_json::parse(text.toStdString(), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  OrderedMap<QString> accounts;
  for (const auto& [user, value] : parsed.items()) {
    const QString token = memberText(value);
    if (!token.isEmpty()) accounts.insert(QString::fromStdString(user), token);
  }
  return accounts;
}

}  // namespace

std::optional<QString> SecureTokenStore::currentToken() { return tokenStoreState().current; }

OrderedMap<QString> SecureTokenStore::accounts() { return tokenStoreState().accounts; }

void SecureTokenStore::remember(const QString& username, const QString& token) {
  TokenStoreState& s = tokenStoreState();
  s.current = nonEmptyToken(token);
  // An empty token clears the current one but leaves the account's last token in place.
  if (!token.isEmpty()) s.accounts.insert(username, token);
  persist();
}

void SecureTokenStore::forget(const QString& username) {
  TokenStoreState& s = tokenStoreState();
  s.accounts.remove(username);
  // The current token goes whichever account is named.
  s.current.reset();
  persist();
}

void SecureTokenStore::clearCurrent() {
  tokenStoreState().current.reset();
  persist();
}

void SecureTokenStore::setCurrentToken(const QString& token) {
  tokenStoreState().current = nonEmptyToken(token);
  persist();
}

QCoro::Task<std::optional<QString>> SecureTokenStore::readSecret(QString key) {
  const std::shared_ptr<CredentialStore> store = credentialStore();
  try {
    const CredentialRead read = co_await store->read(QStringLiteral("sec.") + key);
    // A failed read, a missing key and an empty value all look the same to the caller.
    if (!read.ok || !read.value || read.value->isEmpty()) co_return std::nullopt;
    co_return *read.value;
  } catch (...) {
    co_return std::nullopt;
  }
}

void SecureTokenStore::writeSecret(const QString& key, const QString& value) {
  // The lambda captures nothing: it is destroyed at the end of this statement, while the coroutine
  // may still be waiting. Parameters are copied into the coroutine frame and live as long as it
  // does.
  [](std::shared_ptr<CredentialStore> store, QString slot, QString secret) -> QCoro::Task<> {
    try {
      if (secret.isEmpty()) {
        co_await store->remove(slot);
      } else {
        co_await store->write(slot, secret);
      }
    } catch (...) {
    }
  }(credentialStore(), QStringLiteral("sec.") + key, value);
}

QCoro::Task<bool> SecureTokenStore::persist() {
  // Each write takes the values at the moment it is issued, and the store
  // runs its operations in order, so overlapping persists end on the latest
  // state.
  const std::shared_ptr<CredentialStore> store = credentialStore();
  try {
    bool tokenOk = false;
    if (const std::optional<QString> current = tokenStoreState().current) {
      tokenOk = co_await store->write(kCurTokenKey, *current);
    } else {
      tokenOk = co_await store->remove(kCurTokenKey);
    }
    // Encoded only after the first operation has finished, so accounts changed during that wait
    // are included. It runs even when that operation reported failure.
    const bool accountsOk = co_await store->write(kAccountsKey, encodeAccounts(tokenStoreState().accounts));
    // Values held only in memory are not persisted: the caller must keep
    // whatever it would otherwise drop.
    co_return tokenOk && accountsOk && store->persistent();
  } catch (...) {
    co_return false;
  }
}

QCoro::Task<> SecureTokenStore::hydrate(std::shared_ptr<PreferencesStore> prefs) {
  const std::shared_ptr<CredentialStore> store = credentialStore();
  try {
    const CredentialRead token = co_await store->read(kCurTokenKey);
    // A failed read ends hydration before the migration, since an unread token must not be
    // mistaken for an absent one; the plain copies stay.
    if (!token.ok) co_return;
    tokenStoreState().current = nonEmptyToken(token.value.value_or(QString()));

    const CredentialRead accounts = co_await store->read(kAccountsKey);
    if (!accounts.ok) co_return;
    if (auto decoded = decodeAccounts(accounts.value.value_or(QString()))) tokenStoreState().accounts = std::move(*decoded);

    if (prefs) co_await migrateFromPlaintext(prefs);
  } catch (...) {
  }
}

QCoro::Task<> SecureTokenStore::migrateFromPlaintext(std::shared_ptr<PreferencesStore> prefs) {
  TokenStoreState& s = tokenStoreState();
  bool adopted = false;
  // Old values only fill gaps: a token already loaded from the secure store wins.
  if (!s.current) {
    if (auto legacy = nonEmptyToken(prefs->getString(kLegacyToken).value_or(QString()))) {
      s.current = legacy;
      adopted = true;
    }
  }
  bool migratedAccounts = false;
  if (s.accounts.isEmpty()) {
    for (const QString& entry : prefs->getStringList(kLegacyAccounts).value_or(QStringList{})) {
      // Split at the first "=": "ann=x=y" gives user "ann" and token "x=y". Entries with no "=" or
      // no name before it are skipped.
      const qsizetype at = entry.indexOf(QLatin1Char('='));
      if (at <= 0) continue;
      s.accounts.insert(entry.left(at), entry.mid(at + 1));
    }
    migratedAccounts = !s.accounts.isEmpty();
  }
  if (migratedAccounts || adopted) {
    // Keep the plain-text copies until the secure store really holds them.
    if (!co_await persist()) co_return;
  }
  // Reached after a successful persist, or when nothing had to be moved; leftover plain copies are
  // removed in both cases.
  for (const QString& key : {kLegacyToken, kLegacyAccounts}) {
    if (prefs->contains(key)) prefs->remove(key);
  }
}

// Touches memory only; nothing is written to a store. Passing null makes the next use create the
// default store again.
void SecureTokenStore::resetForTesting(std::shared_ptr<CredentialStore> store) {
  TokenStoreState& s = tokenStoreState();
  s.current.reset();
  s.accounts.clear();
  s.store = std::move(store);
}

}  // namespace tavrune
