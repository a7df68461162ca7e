#pragma once

#include "shared/crop/crop_session.h"

#include <QByteArray>
#include <QDialog>

#include <qcoro/qcorotask.h>

#include <optional>

class QSlider;
class QToolButton;

namespace tavrune {

class CropFrame;

// Lets the user frame a picture before it is uploaded: drag to move, slider
// or wheel to zoom (1 to 4), quarter turns; "crop_apply" answers the framed
// part as PNG at the target width.
class ImageCropDialog : public QDialog {
  Q_OBJECT
 public:
  // Decodes `bytes` (first frame) and shows the dialog over `context`. None
  // without a dialog when the bytes are no image or the context is gone;
  // none when the user cancels.
  static QCoro::Task<std::optional<QByteArray>> show(QWidget* context, QByteArray bytes, bool circle, int outputWidth,
                                                      double aspect);

  // The static show above would hide the widget's own.
  using QDialog::show;

  ImageCropDialog(QImage image, bool circle, int outputWidth, double aspect, QWidget* parent = nullptr);

  const CropSession& session() const { return session_; }
  const std::optional<QByteArray>& result() const { return result_; }
  bool busy() const { return busy_; }

  void rotate();
  void apply();

 private:
  void syncSlider();

  CropSession session_;
  int outputWidth_;
  bool busy_ = false;
  std::optional<QByteArray> result_;
  CropFrame* frame_ = nullptr;
  QSlider* slider_ = nullptr;
  QToolButton* rotateButton_ = nullptr;
};

}  // namespace tavrune
