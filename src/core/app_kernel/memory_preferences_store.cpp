/*
 * Answers typed reads from one JSON object, while put() and remove() edit that object first and
 * then hand the whole of it to persist(). A getter checks the JSON type before converting, so
 * contains() and keys() may report a key that a getter calls missing. Setters pass on persist()'s
 * answer, and a false from it does not undo the change in memory.
 */
#include "core/app_kernel/memory_preferences_store.h"

#include <QJsonArray>

#include <cmath>

namespace tavrune {

MemoryPreferencesStore::MemoryPreferencesStore(QJsonObject values) : values_(std::move(values)) {}

std::optional<bool> MemoryPreferencesStore::getBool(const QString& key) const {
  const QJsonValue v = values_.value(key);
  if (!v.isBool()) return std::nullopt;
  return v.toBool();
}

std::optional<qint64> MemoryPreferencesStore::getInt(const QString& key) const {
  const QJsonValue v = values_.value(key);
  if (!v.isDouble()) return std::nullopt;
  // Whole numbers come back from the file as integers; 2.5 is not an int.
  const double d = v.toDouble();
  // The bound lies just under 2^63 (about 9.223e18), so the cast below cannot overflow: 7.0 gives
  // 7, while 1e19 reads as missing.
  if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.2e18) return std::nullopt;
  // Returns the integer as stored, since the double above may have rounded it past 2^53; the cast
  // value is only the fallback.
  return v.toInteger(static_cast<qint64>(d));
}

std::optional<double> MemoryPreferencesStore::getDouble(const QString& key) const {
  const QJsonValue v = values_.value(key);
  if (!v.isDouble()) return std::nullopt;
  return v.toDouble();
}

std::optional<QString> MemoryPreferencesStore::getString(const QString& key) const {
  const QJsonValue v = values_.value(key);
  if (!v.isString()) return std::nullopt;
  return v.toString();
}

std::optional<QStringList> MemoryPreferencesStore::getStringList(const QString& key) const {
  const QJsonValue v = values_.value(key);
  if (!v.isArray()) return std::nullopt;
  QStringList out;
  // One foreign entry must not cost the user the whole list.
  for (const QJsonValue& item : v.toArray()) {
    if (item.isString()) out.append(item.toString());
  }
  // An array without texts gives an empty list, not none.
  return out;
}

bool MemoryPreferencesStore::contains(const QString& key) const { return values_.contains(key); }

QStringList MemoryPreferencesStore::keys() const { return values_.keys(); }

bool MemoryPreferencesStore::setBool(const QString& key, bool value) { return put(key, value); }

bool MemoryPreferencesStore::setInt(const QString& key, qint64 value) { return put(key, value); }

bool MemoryPreferencesStore::setDouble(const QString& key, double value) {
  // JSON has no NaN or infinity; refuse rather than store a null.
  if (!std::isfinite(value)) return false;
  return put(key, value);
}

bool MemoryPreferencesStore::setString(const QString& key, const QString& value) { return put(key, value); }

bool MemoryPreferencesStore::setStringList(const QString& key, const QStringList& value) {
  return put(key, QJsonArray::fromStringList(value));
}

bool MemoryPreferencesStore::remove(const QString& key) {
  // An absent key is already the wanted result, so persist() is not called.
  if (!values_.contains(key)) return true;
  values_.remove(key);
  return persist(values_);
}

bool MemoryPreferencesStore::put(const QString& key, const QJsonValue& value) {
  values_.insert(key, value);
  return persist(values_);
}

}  // namespace tavrune
