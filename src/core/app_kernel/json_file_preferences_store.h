#pragma once

#include "core/app_kernel/memory_preferences_store.h"

#include <memory>

namespace tavrune {

// The preferences as one JSON object in a file, rewritten atomically after
// every change (QSaveFile), so a crash mid-write leaves the old file intact.
class JsonFilePreferencesStore final : public MemoryPreferencesStore {
 public:
  // Reads the file (a missing file is an empty store). A file that is not a
  // JSON object is renamed to "<name>.corrupt-<time>" and the store starts
  // empty, so the next write cannot destroy what the user had. Answers null
  // when the file cannot be read or set aside.
  static std::unique_ptr<JsonFilePreferencesStore> open(const QString& filePath);

  // "preferences.json" in the application's config folder.
  static QString defaultPath();

  const QString& filePath() const { return filePath_; }

 protected:
  bool persist(const QJsonObject& values) override;

 private:
  JsonFilePreferencesStore(QString filePath, QJsonObject values);

  QString filePath_;
};

}  // namespace tavrune
