#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tavrune {

// A crash dump the native host left in the crash folder.
struct NativeMinidump {
  QString path;
  QByteArray bytes;
  qint64 ts = 0;  // the first number of the file name
};

// LOCALAPPDATA + "\Tavrune\crashes"; none when the variable is missing or
// empty.
std::optional<QString> crashFolder();

// Rewrites "session.json" in the folder (creating it); errors are ignored.
void writeCrashSessionFile(const QString& folder, const QJsonObject& session);

// The non-empty, readable files of the folder named "<digits>-<digits>.dmp",
// in listing order; none without the folder.
QList<NativeMinidump> collectMinidumps(const std::optional<QString>& folder);

void deleteMinidump(const QString& path);

}  // namespace tavrune
