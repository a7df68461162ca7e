#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace tavrune {

class PreferencesStore;

// The settings store over the device preferences: opens them once at
// start-up, loads every key into AppSettings and L10n, and writes changes
// back. Without a store (it failed to open) every getter answers none and
// every write is skipped; the session operations still update the secure
// token store and the hooks.
class Prefs {
 public:
  Prefs() = delete;

  // Set by start-up so Prefs can reach the session and the gateway without
  // knowing them; while unset, that step is skipped.
  using SessionSyncHook = std::function<void(const QString& username, const QString& token)>;
  static inline SessionSyncHook sessionSyncHook;
  static inline std::function<void()> stopGatewayHook;

  // Opens the preferences file of the app's config folder.
  static QCoro::Task<> init();
  // Loads from `store` (none: opening failed). Every key is read on its own;
  // a value of the wrong type counts as missing, so this always completes.
  static QCoro::Task<> init(std::shared_ptr<PreferencesStore> store);

  // The opened store, or null.
  static std::shared_ptr<PreferencesStore> store();

  static std::optional<QString> getString(const QString& key);
  static std::optional<bool> getBool(const QString& key);
  // The setters answer false when there is no store or the write failed.
  static bool setString(const QString& key, const QString& value);
  static bool setBool(const QString& key, bool value);
  static bool setInt(const QString& key, qint64 value);
  // "textScale" is the only real-valued key.
  static bool setDouble(double value);
  static bool remove(const QString& key);

  // "curUser", or none.
  static std::optional<QString> currentUser();

  static void saveSession(const QString& username, const QString& token);
  // Signs the device out but keeps every saved account's token.
  static void clearCurrent();
  // As clearCurrent(), and drops `username`'s saved token too.
  static void logout(const QString& username);

  static void saveSets();
  static bool saveKeybinds();
  static void saveDevices();

  // Writes every change still waiting (quit, update, sign-out); answers
  // whether it all reached the file. Without a store there is nothing to do.
  static bool flush();

  // Drops the store and the hooks.
  static void resetForTesting();

 private:
  static void endCurrent(const std::function<void()>& dropToken);
};

}  // namespace tavrune
