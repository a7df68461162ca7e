/*
 * Sends the bytes and turns each kind of outcome into either the file's URL or an empty result,
 * mostly with a message for the user.
 */
#include "shared/uploads/upload_bytes.h"

#include "core/app_kernel/l10n.h"
#include "core/uploads/upload_limits.h"
#include "core/uploads/upload_request.h"
#include "shared/widgets/snack_bar.h"

#include <QPointer>
#include <QWidget>

namespace tavrune {

QCoro::Task<std::optional<QString>> uploadBytes(QWidget* context, QString token, QByteArray bytes, QString fileName) {
  // The widget may be destroyed while the upload runs; the outcome is still returned, just without
  // a message.
  QPointer<QWidget> owner(context);
  const UploadOutcome out = co_await sendUpload(token, bytes, fileName);
  switch (out.kind) {
    case UploadOutcome::Kind::Uploaded:
      co_return out.url;
    case UploadOutcome::Kind::TooLarge:
      if (owner) showSnack(owner, uploadLimitMsg());
      break;
    case UploadOutcome::Kind::Failed:
    case UploadOutcome::Kind::Unreadable:
      if (owner) showSnack(owner, t(QStringLiteral("upload_failed")));
      break;
    case UploadOutcome::Kind::Unsupported:
      if (owner) showSnack(owner, t(QStringLiteral("upload_image_unsupported")));
      break;
    // Ends without a URL and without a message.
    case UploadOutcome::Kind::NoResult:
      break;
  }
  // Reached by every kind handled above except Uploaded, which has already returned its URL.
  co_return std::nullopt;
}

}  // namespace tavrune
