#pragma once

#include <QByteArray>
#include <QString>

namespace tavrune {

// A picked file read for an upload.
struct UploadFile {
  enum class Status { Ok, TooLarge, Unreadable };
  Status status = Status::Unreadable;
  QString name;  // the file name without its folder
  QByteArray bytes;
};

// Reads the file at `path` when it has at most `maxBytes`. The size is taken
// from the file system first, so an oversized file is never loaded; a file
// that grows while being read is caught by reading at most one byte more.
UploadFile readUploadFile(const QString& path, qint64 maxBytes);

}  // namespace tavrune
