#pragma once

#include "core/app_kernel/preferences_store.h"

#include <QJsonObject>

namespace tavrune {

// Keeps the values as JSON (bool, number, text, array of texts). Tests use it
// as it is; the file store adds a write after every change.
class MemoryPreferencesStore : public PreferencesStore {
 public:
  explicit MemoryPreferencesStore(QJsonObject values = {});

  std::optional<bool> getBool(const QString& key) const override;
  std::optional<qint64> getInt(const QString& key) const override;
  std::optional<double> getDouble(const QString& key) const override;
  std::optional<QString> getString(const QString& key) const override;
  std::optional<QStringList> getStringList(const QString& key) const override;
  bool contains(const QString& key) const override;
  QStringList keys() const override;

  bool setBool(const QString& key, bool value) override;
  bool setInt(const QString& key, qint64 value) override;
  bool setDouble(const QString& key, double value) override;
  bool setString(const QString& key, const QString& value) override;
  bool setStringList(const QString& key, const QStringList& value) override;
  bool remove(const QString& key) override;

  const QJsonObject& values() const { return values_; }

 protected:
  // Called after every change with the whole map; answers whether it was kept.
  virtual bool persist(const QJsonObject& values) { return true; }

 private:
  bool put(const QString& key, const QJsonValue& value);

  QJsonObject values_;
};

}  // namespace tavrune
