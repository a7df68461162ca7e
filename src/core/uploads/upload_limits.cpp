/*
 * Bases the size check and its message on one plan setting, so both name the same limit, and
 * builds the upload's authorization header.
 */
#include "core/uploads/upload_limits.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"

namespace tavrune {

qint64 uploadLimitBytes() { return AppSettings::premium ? kPremiumUploadLimitBytes : kUploadLimitBytes; }

// A file of exactly the limit still passes.
bool exceedsUploadLimit(qint64 size) { return size > uploadLimitBytes(); }

QString uploadLimitMsg() {
  // 10'485'760 / 1'048'576 gives 10, and the premium limit gives 100.
  const qint64 megabytes = uploadLimitBytes() / 1'048'576;
  QString msg = t(QStringLiteral("file_too_large")) + QStringLiteral(" (%1 MB)").arg(megabytes);
  if (!AppSettings::premium) msg += QStringLiteral(" • ") + t(QStringLiteral("premium_bigger_files"));
  return msg;
}

QMap<QByteArray, QByteArray> uploadAuthHeaders(const QString& token) {
  return {{QByteArrayLiteral("Authorization"), "Bearer " + token.toUtf8()}};
}

}  // namespace tavrune
