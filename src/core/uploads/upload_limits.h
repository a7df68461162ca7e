#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace tavrune {

// The largest file the service takes, per plan.
inline constexpr qint64 kUploadLimitBytes = 10'485'760;          // 10 MiB
inline constexpr qint64 kPremiumUploadLimitBytes = 104'857'600;  // 100 MiB

// The limit of the current plan (AppSettings::premium).
qint64 uploadLimitBytes();

// True when `size` bytes are more than the current plan takes.
bool exceedsUploadLimit(qint64 size);

// "file_too_large (10 MB)", followed by " • premium_bigger_files" without
// premium; the texts in the current language.
QString uploadLimitMsg();

// The headers of the upload request: the bearer token only.
QMap<QByteArray, QByteArray> uploadAuthHeaders(const QString& token);

}  // namespace tavrune
