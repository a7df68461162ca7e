/*
 * Loads the preferences once and afterwards writes them back whole. open() is the way in: it reads
 * the file or sets a damaged one aside before a store exists. After that a change reaches
 * persist(), which marks the store dirty and queues one flush() for the event loop, and
 * writeFile() does the actual work.
 */
#include "core/app_kernel/json_file_preferences_store.h"

#include "core/logging/app_logger.h"
#include "core/time/clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

namespace tavrune {

namespace {

// Moves a damaged file out of the way under a name that says when it broke.
bool setAside(const QString& filePath) {
  const QString stamp = Clock::instance().now().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString target = filePath + QStringLiteral(".corrupt-") + stamp;
  // Two damaged files within one second would get the same name, so the second gets "-1" appended,
  // the next "-2".
  for (int n = 1; QFile::exists(target); ++n) {
    target = filePath + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
  }
  if (!QFile::rename(filePath, target)) return false;
  AppLogger::instance().w(QStringLiteral("Preferences file was not valid JSON; kept it as ") + target +
                          QStringLiteral(" and started with defaults"));
  return true;
}

}  // namespace

JsonFilePreferencesStore::JsonFilePreferencesStore(QString filePath, QJsonObject values)
    : MemoryPreferencesStore(std::move(values)), filePath_(std::move(filePath)) {}

QString JsonFilePreferencesStore::defaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.json");
}

std::unique_ptr<JsonFilePreferencesStore> JsonFilePreferencesStore::open(const QString& filePath) {
  auto& log = AppLogger::instance();
  QJsonObject values;
  QFile file(filePath);
  if (file.exists()) {
    if (!file.open(QIODevice::ReadOnly)) {
      log.w(QStringLiteral("Preferences file cannot be read: ") + filePath + QStringLiteral(": ") + file.errorString());
      return nullptr;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    // Valid JSON whose top level is not an object, such as an array, is set aside as well.
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
      values = doc.object();
    } else if (!setAside(filePath)) {
      log.w(QStringLiteral("Preferences file is damaged and cannot be moved aside: ") + filePath);
      return nullptr;
    }
  } else if (!QDir().mkpath(QFileInfo(filePath).absolutePath())) {
    log.w(QStringLiteral("Preferences folder cannot be created for ") + filePath);
    return nullptr;
  }
  // The constructor is private, which std::make_unique could not reach.
  return std::unique_ptr<JsonFilePreferencesStore>(new JsonFilePreferencesStore(filePath, std::move(values)));
}

JsonFilePreferencesStore::~JsonFilePreferencesStore() { flush(); }

// The argument is not needed: writeFile() takes values() when it runs, so a queued write includes
// changes made after it was queued. True then means only that the write is scheduled.
bool JsonFilePreferencesStore::persist(const QJsonObject&) {
  dirty_ = true;
  // Without an application object no event loop would deliver the queued call, so the file is
  // written at once.
  if (!QCoreApplication::instance()) return writeFile();
  if (!scheduled_) {
    scheduled_ = true;
    QMetaObject::invokeMethod(
        &turn_,
        [this] {
          // Reset before the flush, so that after a failed write the next change can queue another
          // try.
          scheduled_ = false;
          flush();
        },
        Qt::QueuedConnection);
  }
  return true;
}

bool JsonFilePreferencesStore::flush() {
  if (!dirty_) return true;
  return writeFile();
}

bool JsonFilePreferencesStore::writeFile() {
  QSaveFile file(filePath_);
  if (file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(values()).toJson(QJsonDocument::Indented)) >= 0 &&
      file.commit()) {
    // Cleared only once commit() has succeeded. On an earlier failure QSaveFile drops its
    // temporary file and the old preferences stay in place.
    dirty_ = false;
    ++writes_;
    return true;
  }
  // Still dirty: the next change or flush tries again.
  AppLogger::instance().w(QStringLiteral("Preferences could not be written to ") + filePath_ + QStringLiteral(": ") +
                          file.errorString());
  return false;
}

}  // namespace tavrune
