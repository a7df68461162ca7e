/*
 * Takes encoded image bytes through an interactive crop to PNG bytes. show() decodes the image,
 * opens the dialog and waits; it answers with nothing when decoding fails, there is no context
 * widget, or the dialog is cancelled or destroyed. Inside, one CropSession is shared by the frame,
 * the slider and the rotate button. The slider writes the zoom to the session and repaints the
 * frame, a wheel zoom on the frame comes back through syncSlider, and apply renders what the
 * session holds.
 */
#include "shared/crop/image_crop_dialog.h"

#include "shared/dialogs/await_dialog.h"
#include "shared/theme/color_alpha.h"

#include "core/app_kernel/l10n.h"
#include "shared/crop/crop_frame.h"
#include "shared/theme/text_color.h"
#include "shared/widgets/line_icons.h"
#include "shared/theme/button_variant.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <cmath>

namespace tavrune {

namespace {

constexpr int kSliderSteps = 100;  // slider units per zoom step of 1

QLabel* cropLabel(const QString& text, int pixelSize, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Plain text keeps a label from reading markup characters in a translation as rich text.
  label->setTextFormat(Qt::PlainText);
  QFont f = label->font();
  f.setPixelSize(pixelSize);
  label->setFont(f);
  setTextColor(label, color);
  return label;
}

std::optional<QImage> decodeFirstFrame(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Applies the orientation stored in the image, so a photo taken sideways is cropped upright.
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull() || image.width() == 0 || image.height() == 0) return std::nullopt;
  return image;
}

}  // namespace

ImageCropDialog::ImageCropDialog(QImage image, bool circle, int outputWidth, double aspect, QWidget* parent)
    : QDialog(parent), session_(std::move(image), aspect), outputWidth_(outputWidth) {
  setObjectName(QStringLiteral("imageCropDialog"));
  setWindowTitle(t(QStringLiteral("crop_title")));
  // The frame is dark in both themes; the app's style sheet would paint a
  // light dialog under the white controls.
  setStyleSheet(QStringLiteral("QDialog#imageCropDialog { background: #1B2029; }"));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 20, 24, 16);
  column->setSpacing(0);
  // Ties the dialog to its layout's size, so the user cannot resize it around the fixed frame.
  column->setSizeConstraint(QLayout::SetFixedSize);

  auto* title = cropLabel(t(QStringLiteral("crop_title")), 16, Qt::white, this);
  title->setObjectName(QStringLiteral("cropTitle"));
  column->addWidget(title);
  column->addSpacing(16);

  frame_ = new CropFrame(session_, circle, this);
  column->addWidget(frame_, 0, Qt::AlignHCenter);
  column->addSpacing(12);

  auto* controls = new QHBoxLayout;
  controls->setSpacing(6);
  controls->addWidget(glyphLabel(Glyph::zoomOut, 18, whiteAlpha(0.54), this));
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName(QStringLiteral("cropZoom"));
  slider_->setRange(kSliderSteps * CropGeometry::kMinZoom, kSliderSteps * CropGeometry::kMaxZoom);
  // 100 units is zoom 1, the zoom a new session starts with. It is set before valueChanged is
  // connected, so it does not reach the session.
  slider_->setValue(kSliderSteps);
  controls->addWidget(slider_, 1);
  controls->addWidget(glyphLabel(Glyph::zoomIn, 18, whiteAlpha(0.54), this));
  rotateButton_ = new QToolButton(this);
  rotateButton_->setObjectName(QStringLiteral("cropRotate"));
  rotateButton_->setIcon(QIcon(glyphPixmap(Glyph::rotateRight, 20, Qt::white)));
  rotateButton_->setIconSize(QSize(20, 20));
  rotateButton_->setAutoRaise(true);
  rotateButton_->setToolTip(t(QStringLiteral("crop_rotate")));
  controls->addWidget(rotateButton_);
  column->addLayout(controls);
  column->addSpacing(4);

  auto* hint = cropLabel(t(QStringLiteral("crop_hint")), 11, whiteAlpha(0.38), this);
  hint->setObjectName(QStringLiteral("cropHint"));
  hint->setAlignment(Qt::AlignCenter);
  hint->setWordWrap(true);
  // Wrapped text needs a width to break against; the frame's width keeps a long hint from widening
  // the dialog.
  hint->setFixedWidth(frame_->width());
  column->addWidget(hint, 0, Qt::AlignHCenter);
  column->addSpacing(16);

  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  auto* cancel = new QPushButton(t(QStringLiteral("cancel")), this);
  cancel->setObjectName(QStringLiteral("cropCancel"));
  setButtonVariant(cancel, ButtonVariant::text);
  auto* applyButton = new QPushButton(t(QStringLiteral("crop_apply")), this);
  applyButton->setObjectName(QStringLiteral("cropApply"));
  setButtonVariant(applyButton, ButtonVariant::elevated);
  applyButton->setDefault(true);
  actions->addWidget(cancel);
  actions->addWidget(applyButton);
  column->addLayout(actions);

  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    // Slider units become a zoom by real division: 150 / 100 = 1.5.
    session_.setZoom(double(value) / kSliderSteps);
    frame_->update();
  });
  connect(frame_, &CropFrame::zoomChanged, this, &ImageCropDialog::syncSlider);
  connect(rotateButton_, &QToolButton::clicked, this, &ImageCropDialog::rotate);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(applyButton, &QPushButton::clicked, this, &ImageCropDialog::apply);
}

void ImageCropDialog::syncSlider() {
  // Without the block, setValue would fire valueChanged and write the rounded value back to the
  // session: a zoom of 1.2345 sets the slider to 123, which would return as 1.23.
  const QSignalBlocker block(slider_);
  slider_->setValue(static_cast<int>(std::lround(session_.zoom() * kSliderSteps)));
}

void ImageCropDialog::rotate() {
  if (busy_) return;
  busy_ = true;
  rotateButton_->setEnabled(false);
  // The flag clears whatever happens, so a failed turn cannot lock the button.
  struct Done {
    ImageCropDialog* d;
    ~Done() {
      d->busy_ = false;
      d->rotateButton_->setEnabled(true);
    }
  } done{this};
  // The turn replaces the image and centres the pan but leaves the zoom alone, so the slider needs
  // no sync. The refresh has to come after it to paint the turned image.
  session_.rotateQuarter();
  frame_->refresh();
}

void ImageCropDialog::apply() {
  const QByteArray png = session_.renderPng(outputWidth_);
  // When encoding gives no bytes, result_ stays as it was, and the dialog is still accepted.
  if (!png.isEmpty()) result_ = png;
  accept();
}

QCoro::Task<std::optional<QByteArray>> ImageCropDialog::show(QWidget* context, QByteArray bytes, bool circle,
                                                             int outputWidth, double aspect) {
  const auto image = decodeFirstFrame(bytes);
  if (!image) co_return std::nullopt;
  QPointer<QWidget> owner(context);
  // A null context ends here, before owner->window() is called on it.
  if (!owner) co_return std::nullopt;

  // The dialog is a child of the window and can be destroyed with it during the wait; the guarded
  // pointer then turns null, which is checked before the result is read.
  QPointer<ImageCropDialog> dialog = new ImageCropDialog(*image, circle, outputWidth, aspect, owner->window());
  const int code = co_await awaitDialog(dialog);
  if (!dialog || code != QDialog::Accepted) co_return std::nullopt;
  co_return dialog->result();
}

}  // namespace tavrune
