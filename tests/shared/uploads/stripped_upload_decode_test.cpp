/*
 * Checks what is left of a picture once it has gone through uploadBytes. Each test encodes a small
 * image, splices metadata or trailing bytes in at a fixed offset, uploads it to a fake service,
 * and compares the file part that arrived with the bytes it started from. Decoding the result
 * again shows that the removal did not damage the picture. Refused files are recognised by nothing
 * reaching the service and by the message shown in the window.
 */
#include "shared/uploads/upload_bytes.h"

#include "core/app_kernel/l10n.h"
#include "core/image_metadata/image_fixtures.h"
#include "core/image_metadata/image_metadata.h"
#include "core/uploads/multipart_reader.h"
#include "core/uploads/upload_env.h"

#include "support/test_async.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>

using namespace tavrune;
using namespace tavrune::testing;
using namespace tavrune::testing::fixtures;

namespace {

// Real pictures written by the toolkit, tagged by hand, uploaded, and read
// back from what the stand-in service received.
class StrippedUploadDecodes : public UploadEnv {
 protected:
  StrippedUploadDecodes() {
    L10n::setLang("en");
    window.resize(400, 300);
    // The window has to be shown, because snackText() skips labels that are not visible, and
    // children of a hidden window never are.
    window.show();
    service.on("POST", "/upload", FakeReply::json(QJsonObject{{"url", "/uploads/x"}}));
  }
  ~StrippedUploadDecodes() override { L10n::resetForTesting(); }

  // A quality of -1 leaves the choice to the format's writer. A failed save is recorded but does
  // not stop the test, so the answer may then be empty or partial.
  static QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, quality)) << format;
    return bytes;
  }

  // The left half of the top row is red, so the picture is not one flat colour: for a width of 40
  // that is x = 0 to 19.
  static QImage photo(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    for (int x = 0; x < w / 2; ++x) image.setPixel(x, 0, qRgb(250, 10, 10));
    return image;
  }

  // Uploads `bytes` and answers what reached the service ("" for nothing).
  QByteArray sent(const QByteArray& bytes, const QString& name) {
    // Without this, a refused upload would be answered with the body of an earlier one in the same
    // test.
    service.clearLog();
    await(uploadBytes(&window, "tok", bytes, name));
    const auto request = service.last("POST", "/upload");
    if (!request) return {};
    return parseMultipart(request->body, multipartBoundary(request->header("content-type"))).value(0).body;
  }

  static QImage decoded(const QByteArray& bytes, QImageIOHandler::Transformations* transformation = nullptr) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The reader does not apply the orientation by itself, so read() gives the stored width and
    // height and the turn is reported separately.
    if (transformation) *transformation = reader.transformation();
    return reader.read();
  }

  QString snackText() {
    for (auto* label : window.findChildren<QLabel*>("snackText")) {
      if (label->isVisible()) return label->text();
    }
    return QString();
  }

  QWidget window;
};

}  // namespace

TEST_F(StrippedUploadDecodes, AJpegWithFillBytesAndAnAppendedPictureArrivesCleanAndDecodes) {
  const QByteArray jpeg = encoded(photo(40, 30), "JPEG", 90);
  const QByteArray preview = encoded(photo(8, 6), "JPEG");
  // The first two bytes of a JPEG are its start marker, so segments spliced in after them come
  // before everything the encoder wrote.
  const QByteArray taggedPreview = preview.left(2) + exifWithGps() + preview.mid(2);
  const QByteArray tagged = jpeg.left(2) + QByteArray("\xFF\xFF", 2) + exifWithGps() + xmp() + comment() +
                            jpeg.mid(2) + taggedPreview;

  const QByteArray out = sent(tagged, "p.jpg");

  // Equality with the untagged file also proves that the picture was not encoded again.
  EXPECT_EQ(out, jpeg);
  EXPECT_FALSE(out.contains("Exif"));
  EXPECT_FALSE(out.contains("alice"));
  EXPECT_EQ(decoded(out).size(), QSize(40, 30));
}

TEST_F(StrippedUploadDecodes, APortraitJpegKeepsItsOrientationAndNothingElse) {
  const QByteArray jpeg = encoded(photo(40, 30), "JPEG", 90);
  // Orientation 6 is a quarter turn and sits in an Exif block of its own, ahead of the one with
  // the position.
  const QByteArray tagged = jpeg.left(2) + exifApp1(exifOrientationBlock(6, false)) + exifWithGps() + jpeg.mid(2);
  ASSERT_EQ(decoded(tagged).size(), QSize(40, 30));

  const QByteArray out = sent(tagged, "portrait.jpg");

  QImageIOHandler::Transformations transformation;
  const QImage image = decoded(out, &transformation);
  EXPECT_EQ(image.size(), QSize(40, 30));
  EXPECT_EQ(transformation, QImageIOHandler::TransformationRotate90);
  EXPECT_FALSE(out.contains("Cam"));
  // Skipping 10 bytes passes the segment marker (2), its length (2) and the Exif signature (6),
  // leaving the raw metadata.
  EXPECT_FALSE(out.contains(exifWithGps().mid(10)));
}

TEST_F(StrippedUploadDecodes, AProgressiveJpegIsStrippedAndDecodes) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "JPEG");
  writer.setProgressiveScanWrite(true);
  ASSERT_TRUE(writer.write(photo(48, 32)));
  const QByteArray jpeg = buffer.data();
  const QByteArray out = sent(jpeg.left(2) + comment() + jpeg.mid(2) + "appended", "prog.jpg");
  EXPECT_EQ(out, jpeg);
  EXPECT_EQ(decoded(out).size(), QSize(48, 32));
}

TEST_F(StrippedUploadDecodes, APngWithTextAndExifArrivesCleanAndDecodes) {
  QImage described = photo(20, 10);
  described.setText("Author", "alice");
  const QByteArray png = encoded(described, "PNG");
  // A PNG signature takes 8 bytes and the IHDR chunk 25, so 33 is the first place where another
  // chunk may stand.
  const QByteArray tagged = png.left(33) + chunk("eXIf", exifWithGps().mid(10)) + png.mid(33) + "after the end";
  const QByteArray out = sent(tagged, "p.png");
  EXPECT_FALSE(out.contains("alice"));
  EXPECT_FALSE(out.contains("eXIf"));
  EXPECT_FALSE(out.contains("after the end"));
  EXPECT_EQ(decoded(out).size(), QSize(20, 10));
}

TEST_F(StrippedUploadDecodes, AWebpLosesItsExifAndXmpChunksAndDecodes) {
  const QByteArray simple = encoded(photo(24, 16), "WEBP", 100);
  ASSERT_TRUE(simple.startsWith("RIFF"));
  const QByteArray bitstream = simple.mid(12);  // the one VP8 or VP8L chunk
  // The two flags announce the Exif and XMP chunks that follow the picture data.
  const QByteArray tagged = webpFile(vp8x(0x08 | 0x04, 24, 16) + bitstream +
                                     webpChunk("EXIF", exifWithGps().mid(10)) +
                                     webpChunk("XMP ", "<x:xmpmeta>alice</x:xmpmeta>"));
  ASSERT_EQ(decoded(tagged).size(), QSize(24, 16));

  const QByteArray out = sent(tagged, "p.webp");

  // The extended header stays, but with both flags cleared, as the chunks they announced are gone.
  EXPECT_EQ(out, webpFile(vp8x(0, 24, 16) + bitstream));
  EXPECT_FALSE(out.contains("alice"));
  EXPECT_EQ(decoded(out).size(), QSize(24, 16));
}

TEST_F(StrippedUploadDecodes, TiffAndBrokenImagesAreRefusedWithAMessage) {
  const QByteArray tiff = encoded(photo(8, 8), "TIFF");
  ASSERT_TRUE(tiff.startsWith("II*") || tiff.startsWith("MM"));
  EXPECT_TRUE(sent(tiff, "scan.tif").isEmpty());
  EXPECT_EQ(snackText(), t("upload_image_unsupported"));
  // If t() answered the bare key, the comparison above would hold without any real message.
  EXPECT_NE(t("upload_image_unsupported"), "upload_image_unsupported");

  const QByteArray jpeg = encoded(photo(8, 8), "JPEG");
  // Half a JPEG still starts like one, so it gets the general failure text and not the one for an
  // unsupported format.
  EXPECT_TRUE(sent(jpeg.left(jpeg.size() / 2), "cut.jpg").isEmpty());
  EXPECT_EQ(snackText(), t("upload_failed"));
}
