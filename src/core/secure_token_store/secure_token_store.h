#pragma once

#include "core/app_kernel/ordered_map.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class CredentialStore;
class PreferencesStore;

// The session token in use and the last token of every account that signed in
// on this machine, kept only in the OS credential store ("sec.curToken",
// "sec.accounts"). The in-memory values are the truth for the process; every
// change starts a write and returns without waiting for it.
class SecureTokenStore {
 public:
  SecureTokenStore() = delete;

  // Never an empty text.
  static std::optional<QString> currentToken();
  // A copy, in the order the accounts first signed in.
  static OrderedMap<QString> accounts();

  // Loads both secure keys, then moves tokens that old versions kept in the
  // plain preferences ("curToken", "accounts") into the secure store. Never
  // fails; a store that cannot be read leaves what was read so far.
  static QCoro::Task<> hydrate(std::shared_ptr<PreferencesStore> prefs);

  static void remember(const QString& username, const QString& token);
  static void forget(const QString& username);
  static void clearCurrent();
  static void setCurrentToken(const QString& token);

  // A credential other than a session token (a meeting guest's id), under
  // its own key of the same store ("sec." + key). An empty value removes it.
  // A read that fails gives none.
  static QCoro::Task<std::optional<QString>> readSecret(QString key);
  static void writeSecret(const QString& key, const QString& value);

  // Empties the tokens and installs `store` in place of the OS keychain
  // (tests pass an in-memory one).
  static void resetForTesting(std::shared_ptr<CredentialStore> store);

 private:
  static QCoro::Task<bool> persist();
  static QCoro::Task<> migrateFromPlaintext(std::shared_ptr<PreferencesStore> prefs);
};

}  // namespace tavrune
