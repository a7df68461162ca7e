#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrune {

// How one upload ended. `url` is set only for Uploaded.
struct UploadOutcome {
  enum class Kind {
    Uploaded,   // 200 with a text "url"
    TooLarge,   // over the plan's limit after stripping; nothing was sent
    Failed,     // any other status, or no response within 60 s
    NoResult,   // 200 whose body is not an object with a text "url"
    Unreadable,   // an image the metadata stripper could not parse; nothing was sent
    Unsupported,  // HEIC or TIFF, whose metadata cannot be removed; nothing was sent
  };
  Kind kind = Kind::Failed;
  QString url;
};

// The time the service has from the start of sending until its response begins.
inline constexpr qint64 kUploadTimeoutMs = 60'000;

// Strips image metadata, checks the plan's limit and sends the bytes as the
// one part "file" of a multipart POST "/upload" at the API base URL. Uses a
// plain client: no token refresh and no service-health reports. A transport
// error other than the time-out propagates to the caller.
QCoro::Task<UploadOutcome> sendUpload(QString token, QByteArray bytes, QString fileName);

// The Content-Disposition value of the file part. Quotes and line breaks of
// the name are percent-encoded so a file name cannot add headers or parts.
QByteArray uploadContentDisposition(const QString& fileName);

}  // namespace tavrune
