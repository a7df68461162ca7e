/*
 * Reads a file under a size limit that is checked twice, by the reported size and by the bytes
 * read.
 */
#include "core/uploads/upload_file.h"

#include <QFile>
#include <QFileInfo>

namespace tavrune {

UploadFile readUploadFile(const QString& path, qint64 maxBytes) {
  const QFileInfo info(path);
  UploadFile out;
  out.name = info.fileName();
  if (!info.isFile()) return out;
  if (info.size() > maxBytes) {
    out.status = UploadFile::Status::TooLarge;
    return out;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return out;
  // The extra byte tells a file of exactly maxBytes from a longer one.
  out.bytes = file.read(maxBytes + 1);
  if (out.bytes.size() > maxBytes) {
    out.bytes.clear();
    out.status = UploadFile::Status::TooLarge;
    return out;
  }
  out.status = UploadFile::Status::Ok;
  return out;
}

}  // namespace tavrune
