#pragma once

#include "core/app_kernel/memory_preferences_store.h"

#include <QObject>

#include <memory>

namespace tavrune {

// The preferences as one JSON object in a file, rewritten atomically
// (QSaveFile), so a crash mid-write leaves the old file intact. Changes made
// in one event-loop turn share one write: saving a group of settings would
// otherwise rewrite and sync the whole file once per key on the UI thread.
// flush() writes at once, and the destructor flushes what is left.
class JsonFilePreferencesStore final : public MemoryPreferencesStore {
 public:
  // Reads the file (a missing file is an empty store). A file that is not a
  // JSON object is renamed to "<name>.corrupt-<time>" and the store starts
  // empty, so the next write cannot destroy what the user had. Answers null
  // when the file cannot be read or set aside.
  static std::unique_ptr<JsonFilePreferencesStore> open(const QString& filePath);

  // "preferences.json" in the application's config folder.
  static QString defaultPath();

  ~JsonFilePreferencesStore() override;

  const QString& filePath() const { return filePath_; }

  bool flush() override;
  // Whether a change waits for its write.
  bool pending() const { return dirty_; }
  // Completed writes of the file since opening.
  int writeCount() const { return writes_; }

 protected:
  bool persist(const QJsonObject& values) override;

 private:
  JsonFilePreferencesStore(QString filePath, QJsonObject values);
  bool writeFile();

  QString filePath_;
  QObject turn_;  // context of the queued write; gone with the store
  bool dirty_ = false;
  bool scheduled_ = false;
  int writes_ = 0;
};

}  // namespace tavrune
