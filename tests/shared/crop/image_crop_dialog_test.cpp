/*
 * Drives the crop dialog in two ways: through ImageCropDialog::show, whose awaited result is the
 * cropped PNG or nothing, and as a dialog built directly so that its session can be read between
 * steps. The source pictures are made of flat colours, so a few pixels of the output tell which
 * part of the source was kept. The fixture supplies a visible parent window and English texts.
 */
#include "shared/crop/crop_frame.h"
#include "shared/crop/image_crop_dialog.h"

#include "core/app_kernel/l10n.h"
#include "shared/view_shots.h"

#include "support/test_async.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// A picture of vertical bands, each `band` pixels wide, in these colours.
QImage bands(int width, int height, const QList<QColor>& colors) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  // This is a whole-number division, so the width should be a multiple of the number of colours;
  // otherwise the columns left over on the right are never painted.
  const int band = width / int(colors.size());
  for (int i = 0; i < colors.size(); ++i) p.fillRect(i * band, 0, band, height, colors[i]);
  return image;
}

QByteArray png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Scaling and blending can shift a colour slightly, so each channel may differ by up to 7.
bool near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 && std::abs(a.blue() - b.blue()) < 8;
}

class ImageCropDialogTest : public ::testing::Test {
 protected:
  ImageCropDialogTest() {
    L10n::setLang("en");
    window.resize(600, 600);
    window.show();
  }
  ~ImageCropDialogTest() override { L10n::resetForTesting(); }

  // The show() call hands back only the result, so the dialog it opened has to be found among the
  // visible top-level widgets. Null means none is open.
  static ImageCropDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<ImageCropDialog*>(w); d && d->isVisible()) return d;
    }
    return nullptr;
  }

  QWidget window;
};

}  // namespace

TEST_F(ImageCropDialogTest, BytesThatAreNoImageOpenNothing) {
  EXPECT_EQ(await(ImageCropDialog::show(&window, "just some text", false, 512, 1)), std::nullopt);
  EXPECT_EQ(openDialog(), nullptr);
  // Here the bytes are a valid picture and the missing parent alone makes the result empty.
  EXPECT_EQ(await(ImageCropDialog::show(nullptr, png(bands(10, 10, {Qt::red})), false, 512, 1)), std::nullopt);
}

TEST_F(ImageCropDialogTest, ApplyAtRestReturnsTheCentredSquareAtTheOutputWidth) {
  const QByteArray wide = png(bands(1000, 500, {Qt::red, Qt::green, Qt::green, Qt::blue}));  // 250-wide bands
  // The outer optional tells whether the coroutine has finished, the inner one whether it gave a
  // picture. A cancelled dialog therefore sets the outer and leaves the inner empty.
  std::optional<std::optional<QByteArray>> result;
  // The coroutine runs up to its first wait inside launch, so the dialog is already open on the
  // next line. It writes to result by reference, which must outlive it.
  auto task = launch([&]() -> QCoro::Task<> { result = co_await ImageCropDialog::show(&window, wide, true, 512, 1); });
  ImageCropDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QLabel*>("cropTitle")->text(), t("crop_title"));
  EXPECT_EQ(dialog->findChild<QLabel*>("cropHint")->text(), t("crop_hint"));
  EXPECT_EQ(dialog->findChild<QToolButton*>("cropRotate")->toolTip(), t("crop_rotate"));
  EXPECT_EQ(dialog->findChild<CropFrame*>()->size(), QSize(300, 300));
  QTest::mouseClick(dialog->findChild<QPushButton*>("cropApply"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
  ASSERT_TRUE(result->has_value());

  const QImage out = QImage::fromData(**result, "PNG");
  EXPECT_EQ(out.size(), QSize(512, 512));  // the circle only shapes the preview
  // The centred square of a 1000 x 500 picture covers columns 250 to 750, which are exactly the
  // two green bands, so even the corners must be green.
  for (QPoint at : {QPoint(2, 2), QPoint(256, 256), QPoint(509, 509)}) {
    EXPECT_TRUE(near(out.pixelColor(at), Qt::green)) << at.x() << "," << at.y();
  }
}

TEST_F(ImageCropDialogTest, CancelGivesNothing) {
  std::optional<std::optional<QByteArray>> result;
  const QByteArray picture = png(bands(40, 40, {Qt::red}));
  auto task = launch([&]() -> QCoro::Task<> { result = co_await ImageCropDialog::show(&window, picture, false, 1200, 2.5); });
  ImageCropDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  // The last argument of show() is width over height: 300 / 2.5 = 120.
  EXPECT_EQ(dialog->findChild<CropFrame*>()->size(), QSize(300, 120));
  QTest::mouseClick(dialog->findChild<QPushButton*>("cropCancel"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, std::nullopt);
}

TEST_F(ImageCropDialogTest, AWideImageDragsOnlySidewaysUpToItsEdge) {
  ImageCropDialog dialog(bands(1000, 500, {Qt::red, Qt::green, Qt::green, Qt::blue}), false, 100, 1, &window);
  dialog.show();
  auto* frame = dialog.findChild<CropFrame*>();
  QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(100, 100));
  // The move is built by hand so that it reports the left button as held, which is what makes it a
  // drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(290, 190), frame->mapToGlobal(QPointF(290, 190)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frame, &move);
  QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(290, 190));
  // To fill the 300 x 300 frame the picture is scaled to 600 x 300. That leaves 150 pixels hidden
  // on each side and none above or below, so the 90 pixels asked for downwards are dropped.
  EXPECT_EQ(dialog.session().pan(), QPointF(150, 0));  // 190 px asked, 150 px of image beyond the frame

  dialog.apply();
  const QImage out = QImage::fromData(*dialog.result(), "PNG");
  // Panned fully, the crop covers source columns 0 to 500. Output column 10 comes from about
  // column 50, in the red band, and column 90 from about 450, in the green.
  EXPECT_TRUE(near(out.pixelColor(10, 50), Qt::red));  // now the left edge shows
  EXPECT_TRUE(near(out.pixelColor(90, 50), Qt::green));
}

TEST_F(ImageCropDialogTest, WheelAndSliderZoomWithinOneToFour) {
  ImageCropDialog dialog(bands(400, 400, {Qt::red}), false, 100, 1, &window);
  dialog.show();
  auto* frame = dialog.findChild<CropFrame*>();
  auto* slider = dialog.findChild<QSlider*>("cropZoom");
  // The slider counts in hundredths, so 300 means a zoom of 3.
  slider->setValue(300);
  EXPECT_DOUBLE_EQ(dialog.session().zoom(), 3);
  QWheelEvent down(QPointF(50, 50), frame->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(frame, &down);
  // One notch of 120 takes the zoom from 3 to 2.6, and the slider has to follow to 260.
  EXPECT_DOUBLE_EQ(dialog.session().zoom(), 2.6);  // wheel down zooms out
  EXPECT_EQ(slider->value(), 260);
  // Twenty more notches go well past the lower limit, so the zoom must stop at 1.
  for (int i = 0; i < 20; ++i) QApplication::sendEvent(frame, &down);
  EXPECT_DOUBLE_EQ(dialog.session().zoom(), 1);
}

TEST_F(ImageCropDialogTest, TwoQuarterTurnsGiveTheUpsideDownCropAndResetThePan) {
  QImage topRed(200, 200, QImage::Format_RGB32);
  topRed.fill(Qt::blue);
  // The painter is a temporary that ends with this statement, so nothing is still painting on the
  // picture when the dialog takes it.
  QPainter(&topRed).fillRect(0, 0, 200, 100, Qt::red);
  ImageCropDialog dialog(topRed, false, 100, 1, &window);
  dialog.show();
  auto* rotate = dialog.findChild<QToolButton*>("cropRotate");
  dialog.findChild<QSlider*>("cropZoom")->setValue(200);
  QTest::mouseClick(rotate, Qt::LeftButton);
  EXPECT_EQ(dialog.session().pan(), QPointF());
  QTest::mouseClick(rotate, Qt::LeftButton);
  EXPECT_TRUE(rotate->isEnabled());
  EXPECT_FALSE(dialog.busy());
  EXPECT_DOUBLE_EQ(dialog.session().zoom(), 2);  // zoom stays
  // Back at zoom 1 the whole square is in the crop. After a half turn the red top half is at the
  // bottom, so row 10 is blue and row 90 red.
  dialog.findChild<QSlider*>("cropZoom")->setValue(100);
  dialog.apply();
  const QImage out = QImage::fromData(*dialog.result(), "PNG");
  EXPECT_TRUE(near(out.pixelColor(50, 10), Qt::blue));
  EXPECT_TRUE(near(out.pixelColor(50, 90), Qt::red));
}

TEST_F(ImageCropDialogTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  QImage picture(800, 500, QImage::Format_RGB32);
  QPainter p(&picture);
  QLinearGradient g(0, 0, 800, 500);
  g.setColorAt(0, QColor(0xFF12B6A6));
  g.setColorAt(1, QColor(0xFF9B6BDF));
  p.fillRect(picture.rect(), g);
  p.setBrush(Qt::white);
  p.drawEllipse(QPoint(400, 250), 120, 120);
  // The painter would otherwise stay active on the picture until the end of the test, while the
  // dialogs below are already being built from it.
  p.end();
  expectShots(saveViewShots("crop_dialog_circle", [&] { return new ImageCropDialog(picture, true, 512, 1); }));
  expectShots(saveViewShots("crop_dialog_banner", [&] { return new ImageCropDialog(picture, false, 1200, 2.5); }));
}
