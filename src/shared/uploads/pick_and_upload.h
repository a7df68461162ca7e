#pragma once

#include "core/uploads/upload_file.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace tavrune {

struct PickAndUploadOptions {
  std::optional<double> cropAspect;  // width ÷ height; none: no crop step
  bool cropCircle = false;
  int cropWidth = 512;
  // Refuses, with "upload_failed", a file no image reader can decode, so a
  // guild's emoji and stickers are always pictures.
  bool imageOnly = false;
};

// Lets the user pick one file, frames it in the crop dialog when a ratio is
// given (the upload is then "crop.png"), and uploads it as uploadBytes does.
// None when the user cancels the picker or the crop, or the file is empty or
// unreadable. The file's size is checked before it is read, so a file over
// the limit is never loaded.
QCoro::Task<std::optional<QString>> pickAndUpload(QWidget* context, QString token, PickAndUploadOptions options = {});

// Lets the user pick one file of the kinds `nameFilter` names (as the file
// dialog takes it) and reads it when it has at most `maxBytes` (see
// readUploadFile); none when the picker was cancelled. Nothing is uploaded.
QCoro::Task<std::optional<UploadFile>> pickUploadFile(QWidget* context, QString nameFilter, qint64 maxBytes);

// Tests: answers the picked path ("" for a cancelled picker) instead of the
// system file dialog; an empty function restores the dialog.
using UploadFilePicker = std::function<QCoro::Task<QString>(QWidget* context)>;
void setUploadFilePickerForTesting(UploadFilePicker picker);

}  // namespace tavrune
