#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrune {

// The device's typed key-value settings. A value stored under another type
// than the one asked for reads as missing, so one bad key never blocks the
// others; in a text list only the entries that are not texts are skipped.
// Setters answer whether the store took the value; a store that writes later
// reports a failed write from flush().
class PreferencesStore {
 public:
  virtual ~PreferencesStore() = default;

  virtual std::optional<bool> getBool(const QString& key) const = 0;
  virtual std::optional<qint64> getInt(const QString& key) const = 0;
  virtual std::optional<double> getDouble(const QString& key) const = 0;
  virtual std::optional<QString> getString(const QString& key) const = 0;
  virtual std::optional<QStringList> getStringList(const QString& key) const = 0;
  virtual bool contains(const QString& key) const = 0;
  virtual QStringList keys() const = 0;

  virtual bool setBool(const QString& key, bool value) = 0;
  virtual bool setInt(const QString& key, qint64 value) = 0;
  virtual bool setDouble(const QString& key, double value) = 0;
  virtual bool setString(const QString& key, const QString& value) = 0;
  virtual bool setStringList(const QString& key, const QStringList& value) = 0;
  virtual bool remove(const QString& key) = 0;

  // Writes what is still waiting to the backing storage now (quit, sign-out);
  // answers whether everything reached it.
  virtual bool flush() { return true; }
};

}  // namespace tavrune
