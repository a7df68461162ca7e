/*
 * Sends files through sendUpload to a local server and checks both what arrived and which outcome
 * the caller gets. An upload is stripped of metadata, measured against the plan's limit, then
 * posted as one multipart part; a file refused on the way there produces no request, which the
 * tests prove by counting requests. UploadRequest uses the scripted FakeService, while
 * UploadTimeLimit uses a raw server whose reads and writes the test times itself. Time-outs run on
 * the fixture's virtual clock, but network traffic takes real time, so tests wait for a network
 * step before they advance the clock.
 */
#include "core/uploads/upload_request.h"

#include "core/image_metadata/image_fixtures.h"
#include "core/network/http_client.h"
#include "core/uploads/multipart_reader.h"
#include "core/uploads/upload_limits.h"
#include "upload_env.h"

#include "support/raw_http_server.h"
#include "support/test_async.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;
using namespace tavrune::testing::fixtures;

namespace {

class UploadRequest : public UploadEnv {
 protected:
  UploadOutcome upload(const QByteArray& bytes, const QString& name = QStringLiteral("photo.jpg")) {
    return await(sendUpload(QStringLiteral("tok-9"), bytes, name));
  }

  // The one file part of the last upload.
  MultipartPart lastPart() {
    const auto request = service.last("POST", "/upload");
    if (!request) return {};
    const auto parts = parseMultipart(request->body, multipartBoundary(request->header("content-type")));
    // A wrong count fails the test but does not stop it; value(0) then gives an empty part instead
    // of reading past the end of the list.
    EXPECT_EQ(parts.size(), 1);
    return parts.value(0);
  }
};

}  // namespace

TEST_F(UploadRequest, SendsTheStrippedJpegAsTheOneFilePartWithTheBearerToken) {
  service.on("POST", "/upload", FakeReply::json(QJsonObject{{"url", "/uploads/ab12.jpg"}}));
  const QByteArray scan = scanAndEnd();
  // The Exif and comment segments sit between segments that must survive, so the exact comparison
  // below also shows that the neighbours keep their bytes and order.
  const QByteArray photo = soi() + jfif() + exifWithGps() + comment() + dqt() + sof0() + dht() + scan;

  const UploadOutcome out = upload(photo);

  EXPECT_EQ(out.kind, UploadOutcome::Kind::Uploaded);
  EXPECT_EQ(out.url, "/uploads/ab12.jpg");
  const auto request = service.last("POST", "/upload");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->header("authorization"), "Bearer tok-9");
  EXPECT_TRUE(request->header("content-type").startsWith("multipart/form-data"));
  const MultipartPart part = lastPart();
  EXPECT_EQ(part.headers.value("content-type"), "application/octet-stream");
  EXPECT_EQ(part.headers.value("content-disposition"), "form-data; name=\"file\"; filename=\"photo.jpg\"");
  EXPECT_EQ(part.body, soi() + jfif() + dqt() + sof0() + dht() + scan);
  EXPECT_FALSE(part.body.contains("Exif"));
  EXPECT_FALSE(part.body.contains("alice"));
}

TEST_F(UploadRequest, SendsThePngWithoutTextChunksOrTrailingBytes) {
  service.on("POST", "/upload", FakeReply::json(QJsonObject{{"url", "/uploads/p.png"}}));
  const QByteArray png = pngSignature() + ihdr() + chunk("tEXt", "GPS\0 41.0N 29.0E") + idat() +
                         chunk("eXIf", exifWithGps()) + iend() + "after-the-end";
  upload(png, "p.png");
  EXPECT_EQ(lastPart().body, pngSignature() + ihdr() + idat() + iend());
}

TEST_F(UploadRequest, OtherFilesGoUnchanged) {
  service.on("POST", "/upload", FakeReply::json(QJsonObject{{"url", "/uploads/a.mp3"}}));
  // The explicit length 10 is needed because the header holds zero bytes; without it the array
  // would end after the fourth byte.
  const QByteArray mp3 = QByteArray("ID3\x03\x00\x00\x00\x00\x00\x0a", 10) + QByteArray(300, '\xAA');
  upload(mp3, "a.mp3");
  EXPECT_EQ(lastPart().body, mp3);
}

TEST_F(UploadRequest, ReadsOnlyATextUrlFromA200Object) {
  struct Case {
    const char* name;
    FakeReply reply;
    UploadOutcome::Kind kind;
    QString url;
  };
  // Status is judged before the body: a 201 with a good url is Failed, while a 200 without a text
  // url is NoResult. In both cases the url stays empty.
  const QList<Case> cases = {
      {"200 url", FakeReply::json(QJsonObject{{"url", "https://cdn/x.png"}}), UploadOutcome::Kind::Uploaded,
       "https://cdn/x.png"},
      {"200 array", FakeReply::json(QJsonArray{"url"}), UploadOutcome::Kind::NoResult, ""},
      {"200 number url", FakeReply::json(QJsonObject{{"url", 5}}), UploadOutcome::Kind::NoResult, ""},
      {"200 no url", FakeReply::json(QJsonObject{{"path", "/x"}}), UploadOutcome::Kind::NoResult, ""},
      {"200 not json", FakeReply::raw("ok"), UploadOutcome::Kind::NoResult, ""},
      {"201 url", FakeReply::json(QJsonObject{{"url", "/x"}}, 201), UploadOutcome::Kind::Failed, ""},
      {"413", FakeReply::error("too big", 413), UploadOutcome::Kind::Failed, ""},
      {"500", FakeReply::error("boom", 500), UploadOutcome::Kind::Failed, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round replaces the reply of the one before, so a single service serves the whole table.
    service.on("POST", "/upload", c.reply);
    const UploadOutcome out = upload("bytes", "a.bin");
    EXPECT_EQ(out.kind, c.kind);
    EXPECT_EQ(out.url, c.url);
  }
}

TEST_F(UploadRequest, LimitIsExactAndAnOversizedFileNeverLeaves) {
  service.on("POST", "/upload", FakeReply::json(QJsonObject{{"url", "/u"}}));
  EXPECT_EQ(upload(QByteArray(kUploadLimitBytes, 'a'), "a.bin").kind, UploadOutcome::Kind::Uploaded);
  EXPECT_EQ(lastPart().body.size(), kUploadLimitBytes);

  EXPECT_EQ(upload(QByteArray(kUploadLimitBytes + 1, 'a'), "a.bin").kind, UploadOutcome::Kind::TooLarge);
  // Still the one request from the upload at the limit: the oversized file was refused before
  // anything was sent. The count runs on through the test, so the premium half below ends at 2,
  // not 3.
  EXPECT_EQ(service.count("POST", "/upload"), 1);

  AppSettings::premium = true;
  EXPECT_EQ(upload(QByteArray(kUploadLimitBytes + 1, 'a'), "a.bin").kind, UploadOutcome::Kind::Uploaded);
  EXPECT_EQ(upload(QByteArray(kPremiumUploadLimitBytes + 1, 'a'), "a.bin").kind, UploadOutcome::Kind::TooLarge);
  EXPECT_EQ(service.count("POST", "/upload"), 2);
}

TEST_F(UploadRequest, TheLimitAppliesToTheStrippedSize) {
  service.on("POST", "/upload", FakeReply::json(QJsonObject{{"url", "/u"}}));
  const QByteArray metadata = exifWithGps() + comment();
  const QByteArray sos = segment(0xDA, QByteArray("\x01\x01\x00\x00\x3F\x00", 6));
  // Sized so that start marker, scan header, filler and end marker add up to exactly the limit.
  // The metadata then pushes the original over it by its own length. The filler byte is not 0xFF,
  // so nothing inside the scan data can pass for a marker.
  const QByteArray filler(kUploadLimitBytes - soi().size() - sos.size() - eoi().size(), '\x11');
  const QByteArray photo = soi() + metadata + sos + filler + eoi();
  // If the original were within the limit, the upload would succeed whichever size was measured
  // and the test would prove nothing.
  ASSERT_GT(photo.size(), kUploadLimitBytes);

  EXPECT_EQ(upload(photo).kind, UploadOutcome::Kind::Uploaded);
  EXPECT_EQ(lastPart().body.size(), kUploadLimitBytes);
}

TEST_F(UploadRequest, NoResponseWithinSixtySecondsIsAFailedUpload) {
  service.on("POST", "/upload", FakeReply::held());
  std::optional<UploadOutcome> out;
  auto task = launch([&]() -> QCoro::Task<> { out = co_await sendUpload("tok", "bytes", "a.bin"); });
  // The request has to be in flight before virtual time moves, so that the advance counts against
  // a waiting upload.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  clock->advance(kUploadTimeoutMs - 1000);
  // Gives a time-out that fired too early the chance to show before the check that there is no
  // outcome yet.
  QCoreApplication::processEvents();
  EXPECT_FALSE(out.has_value());
  clock->advance(1000);
  ASSERT_TRUE(spinUntil([&] { return out.has_value(); }));
  EXPECT_EQ(out->kind, UploadOutcome::Kind::Failed);
  service.releaseHeld();
}

TEST_F(UploadRequest, AnImageWhoseMetadataCannotBeRemovedNeverLeaves) {
  service.on("POST", "/upload", FakeReply::json(QJsonObject{{"url", "/u"}}));
  struct Case {
    const char* name;
    QByteArray bytes;
    UploadOutcome::Kind kind;
  };
  // The JPEG's last segment claims 0x40 = 64 bytes and the PNG chunk 999, both more than the data
  // that follows, so the end of the metadata cannot be found: Unreadable. HEIC and TIFF are
  // recognised formats that are refused as such: Unsupported. The HEIC box is well formed, 4 + 8 +
  // 4 + 8 = 24 bytes.
  const Case cases[] = {
      {"JPEG cut short", soi() + exifWithGps() + dqt() + QByteArray("\xFF\xC0\x00\x40", 4), UploadOutcome::Kind::Unreadable},
      {"PNG with a bad length", pngSignature() + ihdr() + be32(999) + QByteArray("IDAT", 4) + chunk("tEXt", "GPS"),
       UploadOutcome::Kind::Unreadable},
      {"HEIC", be32(24) + "ftypheic" + be32(0) + "mif1heic", UploadOutcome::Kind::Unsupported},
      {"TIFF", QByteArray("II*\0", 4) + be32(8) + exifWithGps(), UploadOutcome::Kind::Unsupported},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(upload(c.bytes).kind, c.kind);
  }
  EXPECT_EQ(service.count("POST", "/upload"), 0);
}

TEST_F(UploadRequest, ASecondPictureAppendedToAJpegStaysBehind) {
  service.on("POST", "/upload", FakeReply::json(QJsonObject{{"url", "/u"}}));
  // The two 0xFF bytes are padding, which JPEG allows ahead of a marker. The stripper must step
  // over them to find the Exif segment, and they are dropped along with it.
  const QByteArray photo = soi() + QByteArray("\xFF\xFF", 2) + exifWithGps() + dqt() + sof0() + scanAndEnd();
  const QByteArray preview = soi() + exifWithGps() + dqt() + scanAndEnd();
  EXPECT_EQ(upload(photo + preview).kind, UploadOutcome::Kind::Uploaded);
  // The kept bytes stop at the first picture's end marker, so the preview goes, and its own Exif
  // with it.
  EXPECT_EQ(lastPart().body, soi() + dqt() + sof0() + scanAndEnd());
}

TEST_F(UploadRequest, ARefusedConnectionReachesTheCaller) {
  quint16 port = 0;
  {
    // The inner scope destroys the service but keeps its port number, leaving an address where
    // nothing listens.
    FakeService gone;
    port = gone.port();
  }
  const QString refused = QStringLiteral("http://127.0.0.1:%1").arg(port);
  ServerConfig::setAddresses({refused, refused, refused});
  // A connection that cannot be made is thrown, unlike a time-out or an error status, which come
  // back as Failed.
  EXPECT_THROW(upload("bytes", "a.bin"), TransportError);
}

TEST_F(UploadRequest, AFileNameCannotAddHeadersOrParts) {
  service.on("POST", "/upload", FakeReply::json(QJsonObject{{"url", "/u"}}));
  // Left as it is, the quote would close the filename and the line breaks would add a header and
  // start the body early. They arrive as %22, %0D and %0A instead, and the rest of the name is
  // unchanged.
  upload("bytes", "a\".jpg\r\nContent-Type: text/html\r\n\r\nx");
  const MultipartPart part = lastPart();
  EXPECT_EQ(part.headers.value("content-type"), "application/octet-stream");
  EXPECT_EQ(part.headers.value("content-disposition"),
            "form-data; name=\"file\"; filename=\"a%22.jpg%0D%0AContent-Type: text/html%0D%0A%0D%0Ax\"");
  EXPECT_EQ(part.body, "bytes");
}

// ---- the time limit, on a server the test drives by hand ----------------------

namespace {

class UploadTimeLimit : public UploadEnv {
 protected:
  // Starts an upload against `raw` and answers the slot its outcome lands in.
  std::shared_ptr<std::optional<UploadOutcome>> start(RawHttpServer& raw, QByteArray bytes) {
    ServerConfig::setAddresses({raw.baseUrl(), raw.baseUrl(), raw.baseUrl()});
    // The coroutine holds its own share of the slot, so a late outcome still has somewhere to land
    // when a failed ASSERT has already ended the test.
    auto out = std::make_shared<std::optional<UploadOutcome>>();
    tasks.push_back(launch([out, bytes]() -> QCoro::Task<> { *out = co_await sendUpload("tok", bytes, "a.bin"); }));
    return out;
  }
  std::vector<QCoro::Task<>> tasks;
};

// Lets queued network events reach the client; the HTTP work runs on a
// thread of its own, so there is no event to wait for.
void settleLoopback() {
  // The condition never holds, so this spins for the full time given.
  spinUntil([] { return false; }, 300);
}

}  // namespace

TEST_F(UploadTimeLimit, ATricklingUploadStillEndsSixtySecondsAfterItStarted) {
  // 48 MiB is above the free limit; without premium the upload would be refused before it
  // connects.
  AppSettings::premium = true;
  RawHttpServer raw(64 * 1024);
  auto out = start(raw, QByteArray(48 * 1024 * 1024, 'a'));
  QTcpSocket* socket = raw.waitForConnection();
  ASSERT_TRUE(socket);
  ASSERT_GT(raw.drain(socket, 1024 * 1024), 0);

  clock->advance(50'000);
  // The service takes a few more megabytes: the client sees progress now.
  EXPECT_EQ(raw.drain(socket, 4 * 1024 * 1024, 10'000), 4 * 1024 * 1024);
  settleLoopback();
  EXPECT_FALSE(out->has_value());

  // 50 s + 10 s = 60 s since the start. Had the progress at 50 s restarted the limit, the upload
  // would still be running here.
  clock->advance(10'000);
  ASSERT_TRUE(spinUntil([&] { return out->has_value(); }));
  EXPECT_EQ((*out)->kind, UploadOutcome::Kind::Failed);
}

TEST_F(UploadTimeLimit, OnceTheResponseHasBegunItsBodyHasNoLimit) {
  RawHttpServer raw;
  auto out = start(raw, "bytes");
  QTcpSocket* socket = raw.waitForConnection();
  ASSERT_TRUE(socket);
  raw.readRequest(socket);
  const QByteArray body = R"({"url":"/uploads/slow.png"})";
  // Content-Length announces the whole body of 27 bytes but just the first 5 follow, so the client
  // has the headers and waits for the rest.
  socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\n\r\n" + body.left(5));
  // The headers must reach the client before the clock jumps, or the limit on waiting for a
  // response would still apply.
  settleLoopback();

  clock->advance(5 * 60'000);
  settleLoopback();
  EXPECT_FALSE(out->has_value()) << "the body may take as long as it takes";

  socket->write(body.mid(5));
  ASSERT_TRUE(spinUntil([&] { return out->has_value(); }));
  EXPECT_EQ((*out)->kind, UploadOutcome::Kind::Uploaded);
  EXPECT_EQ((*out)->url, "/uploads/slow.png");
}
