/*
 * Takes a file from the user's choice to its bytes, and on request to an uploaded URL. Both entry
 * points get a path from the same picker, where an empty path means cancelled, and read it under a
 * size limit. One returns the read result to its caller; the other checks it, may crop it, and
 * hands it to uploadBytes. Each step may suspend while the page goes away, so the widget is
 * tracked weakly and checked before use.
 */
#include "shared/uploads/pick_and_upload.h"

#include "core/uploads/upload_file.h"
#include "core/uploads/upload_limits.h"
#include "shared/crop/image_crop_dialog.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/uploads/upload_bytes.h"
#include "shared/widgets/snack_bar.h"

#include "core/app_kernel/l10n.h"

#include <QBuffer>
#include <QFileDialog>
#include <QImageReader>
#include <QPointer>


namespace tavrune {

namespace {

// One slot for the whole process, consulted by both entry points; while it holds an empty function
// the system dialog is used.
UploadFilePicker& testPicker() {
  static UploadFilePicker picker;
  return picker;
}

QCoro::Task<QString> systemPicker(QWidget* context, QString nameFilter) {
  auto* dialog = new QFileDialog(context ? context->window() : nullptr);
  dialog->setFileMode(QFileDialog::ExistingFile);
  if (!nameFilter.isEmpty()) dialog->setNameFilter(nameFilter);
  // Stays empty unless a file is selected, which is how a cancelled dialog is reported. The
  // handler shares ownership, so the string does not depend on the dialog's lifetime.
  auto picked = std::make_shared<QString>();
  QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [picked](const QString& path) { *picked = path; });
  co_await awaitDialog(dialog);
  co_return *picked;
}

// Decodes the image itself instead of going by the file name; a null result means no reader could
// handle the bytes.
bool readableImage(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  return !reader.read().isNull();
}

}  // namespace

void setUploadFilePickerForTesting(UploadFilePicker picker) { testPicker() = std::move(picker); }

QCoro::Task<std::optional<QString>> pickAndUpload(QWidget* context, QString token, PickAndUploadOptions options) {
  // The page can be destroyed during any wait below; this then turns null and the messages are
  // skipped.
  QPointer<QWidget> owner(context);
  // Chosen before the wait: GCC 12 destroys a task picked by ?: inside
  // co_await twice.
  QCoro::Task<QString> picking = testPicker() ? testPicker()(context) : systemPicker(context, QString());
  const QString path = co_await std::move(picking);
  if (path.isEmpty()) co_return std::nullopt;

  // A crop source is re-encoded to a small PNG, so its own size may exceed
  // the plan's limit; it is still bounded so a huge file is never loaded.
  const qint64 readLimit = options.cropAspect ? kPremiumUploadLimitBytes : uploadLimitBytes();
  UploadFile file = readUploadFile(path, readLimit);
  if (file.status == UploadFile::Status::TooLarge) {
    if (owner) showSnack(owner, uploadLimitMsg());
    co_return std::nullopt;
  }
  // An empty or unreadable file ends here without a message, unlike one over the limit.
  if (file.status != UploadFile::Status::Ok || file.bytes.isEmpty()) co_return std::nullopt;
  if (options.imageOnly && !readableImage(file.bytes)) {
    if (owner) showSnack(owner, t(QStringLiteral("upload_failed")));
    co_return std::nullopt;
  }

  if (options.cropAspect) {
    // The crop dialog needs a live widget to open over. Without a crop step the upload goes on
    // even when the page is gone.
    if (!owner) co_return std::nullopt;
    const auto png =
        co_await ImageCropDialog::show(owner, file.bytes, options.cropCircle, options.cropWidth, *options.cropAspect);
    if (!png) co_return std::nullopt;
    // Bytes and name change together, so the name's extension matches the PNG content.
    file.bytes = *png;
    file.name = QStringLiteral("crop.png");
  }
  co_return co_await uploadBytes(owner, token, file.bytes, file.name);
}

QCoro::Task<std::optional<UploadFile>> pickUploadFile(QWidget* context, QString nameFilter, qint64 maxBytes) {
  // A test picker receives no name filter; only the system dialog applies it.
  QCoro::Task<QString> picking = testPicker() ? testPicker()(context) : systemPicker(context, nameFilter);
  const QString path = co_await std::move(picking);
  if (path.isEmpty()) co_return std::nullopt;
  // The read result is passed on as it is, so the caller must check its status, a file over
  // `maxBytes` included.
  co_return readUploadFile(path, maxBytes);
}

}  // namespace tavrune
