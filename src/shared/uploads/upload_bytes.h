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
// `context` ("file_too_large ..." or "upload_failed"), nothing once the
// context is gone. A transport error other than the time-out reaches the
// caller as TransportError.
QCoro::Task<std::optional<QString>> uploadBytes(QWidget* context, QString token, QByteArray bytes, QString fileName);

}  // namespace tavrune
