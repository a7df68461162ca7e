/*
 * Drives the path from a picked file to a multipart POST, with a scripted picker and a fake
 * service in place of the real ones. pickAndUpload asks the picker for a path, may crop the image
 * or refuse what isn't one, and yields the url from the reply, or nullopt when nothing was sent or
 * the upload failed. uploadBytes is also called directly, to check size limits, metadata stripping
 * and messages. Tests judge the outcome by three things: the returned url, the requests the
 * service logged and the snack shown in the window.
 */
#include "shared/uploads/pick_and_upload.h"
#include "shared/uploads/upload_bytes.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/image_metadata/image_fixtures.h"
#include "core/network/http_client.h"
#include "core/uploads/multipart_reader.h"
#include "core/uploads/upload_env.h"
#include "core/uploads/upload_limits.h"
#include "shared/crop/image_crop_dialog.h"

#include "support/test_async.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrune;
using namespace tavrune::testing;
using namespace tavrune::testing::fixtures;

namespace {

class PickAndUploadTest : public UploadEnv {
 protected:
  // The window must be shown, because snackText() counts visible labels and a child of a hidden
  // window is never visible. The reply set here is the default; a test that needs a failure
  // registers another for the same route.
  PickAndUploadTest() {
    L10n::setLang("en");
    window.resize(500, 500);
    window.show();
    service.on("POST", "/upload", FakeReply::json(QJsonObject{{"url", "/uploads/x"}}));
  }
  ~PickAndUploadTest() override {
    // The picker and the language are set through free functions and outlast the fixture, so they
    // are put back for the next test.
    setUploadFilePickerForTesting({});
    L10n::resetForTesting();
  }

  // The picker "chooses" `path` ("" cancels).
  void pick(const QString& path) {
    // The path is captured by value, since the picker runs after pick() has returned. The
    // coroutine reads it without suspending first, so the closure is still alive at that point.
    setUploadFilePickerForTesting([path](QWidget*) -> QCoro::Task<QString> { co_return path; });
  }

  // The bytes reach the disk when QFile closes at the end of the scope, before the caller uses the
  // path. EXPECT is used because ASSERT can't return from a function with a result.
  QString file(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }

  // Resizing sets the length without writing contents, so a file above the upload limit costs
  // little to make.
  QString sparse(const QString& name, qint64 size) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_TRUE(f.resize(size));
    return path;
  }

  QString snackText() {
    // A replaced snack lingers hidden until its deferred delete.
    for (auto* label : window.findChildren<QLabel*>("snackText")) {
      if (label->isVisible()) return label->text();
    }
    return QString();
  }

  // With no request or no parts this gives an empty part, so a missing upload fails the caller's
  // comparison instead of crashing.
  MultipartPart lastPart() {
    const auto request = service.last("POST", "/upload");
    if (!request) return {};
    return parseMultipart(request->body, multipartBoundary(request->header("content-type"))).value(0);
  }

  // Null while no crop dialog is visible, which tests use both to wait for one and to show that
  // none opened.
  static ImageCropDialog* cropDialog() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<ImageCropDialog*>(w); d && d->isVisible()) return d;
    }
    return nullptr;
  }

  static QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
  }

  QTemporaryDir dir;
  QWidget window;
};

}  // namespace

TEST_F(PickAndUploadTest, APickedFileUploadsUnderItsOwnName) {
  pick(file("notes.txt", "hello"));
  EXPECT_EQ(await(pickAndUpload(&window, "tok")), "/uploads/x");
  const MultipartPart part = lastPart();
  EXPECT_EQ(part.body, "hello");
  EXPECT_TRUE(part.headers.value("content-disposition").endsWith("filename=\"notes.txt\""));
}

// Three ways to have nothing to send: no path, a file of zero bytes and a path that doesn't exist.
// They end quietly, without a request or a snack.
TEST_F(PickAndUploadTest, CancelledOrEmptyPicksUploadNothing) {
  pick("");
  EXPECT_EQ(await(pickAndUpload(&window, "tok")), std::nullopt);
  pick(file("empty.bin", ""));
  EXPECT_EQ(await(pickAndUpload(&window, "tok")), std::nullopt);
  pick(dir.filePath("missing.bin"));
  EXPECT_EQ(await(pickAndUpload(&window, "tok")), std::nullopt);
  EXPECT_EQ(service.count("POST", "/upload"), 0);
  EXPECT_EQ(snackText(), "");
}

TEST_F(PickAndUploadTest, AFileOneByteOverTheLimitNeverLeavesAndSaysWhy) {
  pick(sparse("big.bin", kUploadLimitBytes + 1));
  EXPECT_EQ(await(pickAndUpload(&window, "tok")), std::nullopt);
  EXPECT_EQ(service.count("POST", "/upload"), 0);
  EXPECT_EQ(snackText(), uploadLimitMsg());
  EXPECT_TRUE(snackText().contains("(10 MB)"));

  // The premium flag is set before the second pick, which is one byte over the premium limit, so
  // that limit is enforced too.
  AppSettings::premium = true;
  pick(sparse("huge.bin", kPremiumUploadLimitBytes + 1));
  EXPECT_EQ(await(pickAndUpload(&window, "tok")), std::nullopt);
  EXPECT_EQ(service.count("POST", "/upload"), 0);
  EXPECT_EQ(snackText(), uploadLimitMsg());
}

TEST_F(PickAndUploadTest, ACroppedPickUploadsThePngAsCropPng) {
  QImage photo(900, 600, QImage::Format_RGB32);
  photo.fill(Qt::darkCyan);
  pick(file("photo.jpg", encoded(photo, "JPEG")));
  // The outer optional tells whether the coroutine has finished, the inner one what it returned. A
  // cancelled pick is thus a set outer value holding nullopt, distinct from one still running.
  std::optional<std::optional<QString>> url;
  // The task is launched and not awaited, because it stays suspended until the crop dialog is
  // answered and the test itself must click the button.
  auto task = launch([&]() -> QCoro::Task<> {
    url = co_await pickAndUpload(&window, "tok", {.cropAspect = 1.0, .cropCircle = true, .cropWidth = 512});
  });
  ASSERT_TRUE(spinUntil([] { return cropDialog() != nullptr; }));
  QTest::mouseClick(cropDialog()->findChild<QPushButton*>("cropApply"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return url.has_value(); }));
  EXPECT_EQ(*url, "/uploads/x");
  const MultipartPart part = lastPart();
  EXPECT_TRUE(part.headers.value("content-disposition").endsWith("filename=\"crop.png\""));
  // An aspect of 1.0 at a width of 512 gives a height of 512, whatever the photo's own 900 by 600.
  EXPECT_EQ(QImage::fromData(part.body, "PNG").size(), QSize(512, 512));
}

TEST_F(PickAndUploadTest, ACancelledCropCancelsTheUpload) {
  pick(file("photo.png", encoded(QImage(64, 64, QImage::Format_RGB32), "PNG")));
  std::optional<std::optional<QString>> url;
  auto task = launch([&]() -> QCoro::Task<> { url = co_await pickAndUpload(&window, "tok", {.cropAspect = 2.5}); });
  ASSERT_TRUE(spinUntil([] { return cropDialog() != nullptr; }));
  QTest::mouseClick(cropDialog()->findChild<QPushButton*>("cropCancel"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return url.has_value(); }));
  // The outer value is known to be set by now, so this compares the inner one: cancelling the crop
  // must not fall back to sending the uncropped file.
  EXPECT_EQ(*url, std::nullopt);
  EXPECT_EQ(service.count("POST", "/upload"), 0);
}

TEST_F(PickAndUploadTest, AFileThatIsNoImageCancelsACroppedPick) {
  pick(file("song.mp3", "ID3 not an image"));
  // A plain await is enough here, as the pick has to end before a dialog opens that would need a
  // click.
  EXPECT_EQ(await(pickAndUpload(&window, "tok", {.cropAspect = 1.0})), std::nullopt);
  EXPECT_EQ(cropDialog(), nullptr);
  EXPECT_EQ(service.count("POST", "/upload"), 0);
}

TEST_F(PickAndUploadTest, UploadBytesStripsARealJpegThatStillDecodes) {
  QImage photo(32, 24, QImage::Format_RGB32);
  photo.fill(Qt::magenta);
  const QByteArray jpeg = encoded(photo, "JPEG");
  // Insert an EXIF block with a GPS position right after SOI.
  const QByteArray tagged = jpeg.left(2) + exifWithGps() + comment() + jpeg.mid(2);
  EXPECT_EQ(await(uploadBytes(&window, "tok", tagged, "p.jpg")), "/uploads/x");
  const QByteArray sent = lastPart().body;
  // Equal bytes prove that the inserted segments alone were cut out and the picture was not
  // encoded again, which would lose quality.
  EXPECT_EQ(sent, jpeg);
  EXPECT_EQ(QImage::fromData(sent, "JPEG").size(), QSize(32, 24));
}

TEST_F(PickAndUploadTest, UploadBytesTellsFailuresAndSaysNothingWithoutAContext) {
  service.on("POST", "/upload", FakeReply::error("boom", 500));
  EXPECT_EQ(await(uploadBytes(&window, "tok", "x", "a.bin")), std::nullopt);
  EXPECT_EQ(snackText(), t("upload_failed"));

  // A shown window that was not passed in, to catch a message that looks for some other place to
  // appear when the context is null.
  QWidget other;
  other.show();
  EXPECT_EQ(await(uploadBytes(nullptr, "tok", "x", "a.bin")), std::nullopt);
  EXPECT_EQ(await(uploadBytes(nullptr, "tok", QByteArray(kUploadLimitBytes + 1, 'x'), "a.bin")), std::nullopt);
  EXPECT_EQ(other.findChild<QLabel*>("snackText"), nullptr);

  service.on("POST", "/upload", FakeReply::json(QJsonObject{{"path", "/x"}}));
  // A fresh widget, since the first window has already been given the failure snack.
  QWidget quiet;
  quiet.show();
  EXPECT_EQ(await(uploadBytes(&quiet, "tok", "x", "a.bin")), std::nullopt);
  EXPECT_EQ(quiet.findChild<QLabel*>("snackText"), nullptr);  // no url: no result, no message
}

// The EXIF fixture is made for JPEG, so its first 10 bytes are dropped to leave the bare TIFF
// block a PNG chunk holds: 2 of marker, 2 of length and 6 of the Exif header.
TEST_F(PickAndUploadTest, UploadBytesStripsARealPngOfItsTextAndExifChunks) {
  QImage photo(20, 10, QImage::Format_RGB32);
  photo.fill(Qt::darkGreen);
  const QByteArray clean = encoded(photo, "PNG");
  QImage described = photo;
  described.setText("Location", "41.0082 N, 28.9784 E");  // written as a tEXt chunk
  const QByteArray withText = encoded(described, "PNG");
  // Makes sure the text really is in the input, as otherwise the check that it is gone would prove
  // nothing.
  ASSERT_TRUE(withText.contains("tEXtLocation"));
  // An eXIf chunk (a TIFF block with a GPS position) right after IHDR (8 + 25 bytes), and data past IEND.
  const QByteArray tagged = withText.left(33) + chunk("eXIf", exifWithGps().mid(10)) + withText.mid(33) +
                            "appended after the end";

  EXPECT_EQ(await(uploadBytes(&window, "tok", tagged, "p.png")), "/uploads/x");

  const QByteArray sent = lastPart().body;
  // The same pixels encoded without text are the yardstick: both metadata chunks and the bytes
  // after IEND must be gone, and the rest untouched.
  EXPECT_EQ(sent, clean);
  EXPECT_FALSE(sent.contains("Location"));
  EXPECT_FALSE(sent.contains("eXIf"));
  EXPECT_EQ(QImage::fromData(sent, "PNG").size(), QSize(20, 10));
}

TEST_F(PickAndUploadTest, UploadBytesOneByteOverTheLimitNeverLeavesAndSaysWhy) {
  EXPECT_EQ(await(uploadBytes(&window, "tok", QByteArray(kUploadLimitBytes + 1, 'x'), "a.bin")), std::nullopt);
  EXPECT_EQ(service.count("POST", "/upload"), 0);
  EXPECT_EQ(snackText(), uploadLimitMsg());
  // The limit is inclusive: a body of exactly kUploadLimitBytes is sent, one byte more is not.
  EXPECT_EQ(await(uploadBytes(&window, "tok", QByteArray(kUploadLimitBytes, 'x'), "a.bin")), "/uploads/x");
  EXPECT_EQ(lastPart().body.size(), kUploadLimitBytes);
}

// Emoji and stickers are pictures every client fetches: a file no image
// reader decodes never leaves, whatever its name says.
TEST_F(PickAndUploadTest, AnImageOnlyPickRefusesWhatNoImageReaderDecodes) {
  QImage picture(32, 32, QImage::Format_ARGB32);
  picture.fill(Qt::magenta);
  struct Case {
    const char* name;
    QByteArray bytes;
    bool sent;
  };
  // The second case begins with a GIF signature and the third has a picture's extension, so
  // neither the first bytes nor the name is enough; the data has to decode.
  const QList<Case> cases{
      {"party.png", encoded(picture, "PNG"), true},
      {"party.gif", QByteArray("GIF89a not really a picture"), false},
      {"notes.png", QByteArray("hello, I am text"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the requests of the case before, so the count below is 0 or 1 for this file alone.
    service.clearLog();
    pick(file(c.name, c.bytes));
    PickAndUploadOptions options;
    options.imageOnly = true;
    const std::optional<QString> url = await(pickAndUpload(&window, "tok", options));
    EXPECT_EQ(url.has_value(), c.sent);
    EXPECT_EQ(service.count("POST", "/upload"), c.sent ? 1 : 0);
    if (!c.sent) EXPECT_EQ(snackText(), L10n::t("upload_failed"));
  }
  // Without the option any file goes as picked.
  pick(file("notes.txt", "hello"));
  EXPECT_EQ(await(pickAndUpload(&window, "tok")), "/uploads/x");
}
