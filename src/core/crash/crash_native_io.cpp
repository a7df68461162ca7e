/*
 * Exchanges files with the crash folder: the session description goes in, and dumps are read whole
 * into memory and deleted by path. A missing folder is created for writing, but gives an empty
 * list when collecting.
 */
#include "core/crash/crash_native_io.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>

namespace tavrune {

std::optional<QString> crashFolder() {
  const QString base = qEnvironmentVariable("LOCALAPPDATA");
  if (base.isEmpty()) return std::nullopt;
  return QDir(base).filePath(QStringLiteral("Tavrune/crashes"));
}

void writeCrashSessionFile(const QString& folder, const QJsonObject& session) {
  if (!QDir().mkpath(folder)) return;
  // QSaveFile writes to a temporary file and replaces session.json only on commit, so a failed
  // write leaves the previous one whole.
  QSaveFile file(QDir(folder).filePath(QStringLiteral("session.json")));
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(QJsonDocument(session).toJson(QJsonDocument::Compact));
  file.commit();
}

QList<NativeMinidump> collectMinidumps(const std::optional<QString>& folder) {
  QList<NativeMinidump> dumps;
  if (!folder || !QDir(*folder).exists()) return dumps;
  static const QRegularExpression dumpName(QStringLiteral("^(\\d+)-\\d+\\.dmp$"));
  const QDir dir(*folder);
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
    const QRegularExpressionMatch match = dumpName.match(name);
    if (!match.hasMatch()) continue;
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) continue;
    // fileName() of a QFile is the path it was opened with, folder included, which is what
    // deleteMinidump() needs. "1700-42.dmp" gives ts 1700.
    dumps.append(NativeMinidump{file.fileName(), bytes, match.captured(1).toLongLong()});
  }
  return dumps;
}

void deleteMinidump(const QString& path) { QFile::remove(path); }

}  // namespace tavrune
