#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace tavrune {

// The only way bytes the caller holds reach the service: strips image
// metadata, enforces the plan's size limit, uploads, and answers the file's
// URL exactly as the service gave it. Failures show as a snack bar over
// `context` ("file_too_large ...", "upload_failed", or
// "upload_image_unsupported" for HEIC and TIFF), nothing once the context is
// gone. An image whose metadata cannot be removed is never sent. A transport error other than the time-out reaches the
// caller as TransportError.
QCoro::Task<std::optional<QString>> uploadBytes(QWidget* context, QString token, QByteArray bytes, QString fileName);

}  // namespace tavrune
