#include "shared/pictures/picture_fetch.h"

#include "core/time/clock.h"

#include "support/image_bytes.h"
#include "support/raw_http_server.h"
#include "support/test_async.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

struct FetchRun {
  bool done = false;
  QImage image;
};

std::shared_ptr<FetchRun> startFetch(const QString& url, PictureLimits limits = {}) {
  auto run = std::make_shared<FetchRun>();
  launch([run, url, limits]() -> QCoro::Task<> {
    QCoro::Task<QImage> fetching = fetchPicture(QUrl(url), limits);
    run->image = co_await std::move(fetching);
    run->done = true;
  });
  return run;
}

// The client side is gone once the socket reads end of stream.
bool closedByClient(QTcpSocket* socket) {
  return spinUntil([socket] {
    if (!socket) return true;
    socket->readAll();
    return socket->state() != QAbstractSocket::ConnectedState;
  });
}

// The image plugins this process has loaded, by file name.
QStringList loadedImagePlugins() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return {};
  QStringList plugins;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    const qsizetype at = line.indexOf("/imageformats/");
    if (at < 0) continue;
    const QString name = QString::fromUtf8(line.mid(at + 14));
    if (!plugins.contains(name)) plugins.append(name);
  }
  return plugins;
}

QByteArray pictureBytes() {
  QImage image(8, 8, QImage::Format_ARGB32);
  image.fill(Qt::red);
  return encodedImage(image);
}

}  // namespace

TEST(PictureFetchLimits, AnAnnouncedLengthAboveTheCapIsRefusedBeforeTheBody) {
  ScopedVirtualClock clock;
  RawHttpServer host;
  PictureLimits limits;
  limits.maxBytes = 64 * 1024;
  const auto run = startFetch(host.baseUrl() + QStringLiteral("/huge.png"), limits);
  QTcpSocket* socket = host.waitForConnection();
  ASSERT_NE(socket, nullptr);
  host.readRequest(socket);
  socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 5000000000\r\n\r\n");
  // No body byte follows: only the announcement can end the fetch.
  ASSERT_TRUE(spinUntil([&] { return run->done; }));
  EXPECT_TRUE(run->image.isNull());
  EXPECT_TRUE(closedByClient(socket));
}

TEST(PictureFetchLimits, AnEndlessBodyIsCutOffPastTheCap) {
  ScopedVirtualClock clock;
  RawHttpServer host;
  PictureLimits limits;
  limits.maxBytes = 256 * 1024;
  const auto run = startFetch(host.baseUrl() + QStringLiteral("/stream.png"), limits);
  QPointer<QTcpSocket> socket = host.waitForConnection();
  ASSERT_NE(socket, nullptr);
  host.readRequest(socket);
  socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n");
  const QByteArray chunk(16 * 1024, 'x');
  qint64 sent = 0;
  // A stand-in that streams without end; the client must hang up long before 8 MiB.
  while (!run->done && socket && socket->state() == QAbstractSocket::ConnectedState && sent < 8 * 1024 * 1024) {
    socket->write(chunk);
    sent += chunk.size();
    spinUntil([&] { return !socket || socket->bytesToWrite() == 0 || run->done; });
  }
  ASSERT_TRUE(spinUntil([&] { return run->done; }));
  EXPECT_TRUE(run->image.isNull());
  EXPECT_LT(sent, 8 * 1024 * 1024);
}

TEST(PictureFetchLimits, TricklingBytesDoNotExtendTheDeadline) {
  ScopedVirtualClock clock;
  RawHttpServer host;
  const auto run = startFetch(host.baseUrl() + QStringLiteral("/slow.png"));
  QPointer<QTcpSocket> socket = host.waitForConnection();
  ASSERT_NE(socket, nullptr);
  host.readRequest(socket);
  socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 1000000\r\n\r\n");
  // A byte every two seconds of virtual time, for half a minute: each is
  // progress, none may buy more time. A byte counts once the client has
  // re-armed its wait between reply bytes from now; Qt drops a progress
  // report within 100 ms of wall time of the last, so another byte follows
  // until one counts.
  VirtualClock& time = clock.clock();
  const qint64 start = time.nowMs();
  const auto counted = [&] { return run->done || time.hasTimerDueAt(time.nowMs() + 20'000); };
  for (int step = 0; step < 15 && !run->done && socket; ++step) {
    time.advance(2000);
    for (int tries = 0; tries < 100 && socket && !counted(); ++tries) {
      socket->write("x");
      socket->flush();
      spinUntil(counted, 150);
    }
    ASSERT_TRUE(counted()) << "a byte at " << time.nowMs() - start << " ms never counted as progress";
  }
  ASSERT_TRUE(spinUntil([&] { return run->done; }));
  EXPECT_TRUE(run->image.isNull());
}

TEST(PictureFetchLimits, AWholePictureWithinTheLimitsArrives) {
  ScopedVirtualClock clock;
  RawHttpServer host;
  const QByteArray png = pictureBytes();
  const auto run = startFetch(host.baseUrl() + QStringLiteral("/ok.png"));
  QTcpSocket* socket = host.waitForConnection();
  ASSERT_NE(socket, nullptr);
  host.readRequest(socket);
  socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(png.size()) +
                "\r\n\r\n" + png);
  ASSERT_TRUE(spinUntil([&] { return run->done; }));
  EXPECT_EQ(run->image.size(), QSize(8, 8));
}

#ifdef Q_OS_LINUX
namespace {

// Threads of the process whose name starts with the network manager's.
int networkManagerThreads() {
  int count = 0;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks.filePath(id) + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("QNetworkAccessM")) ++count;
  }
  return count;
}

}  // namespace

TEST(PictureFetchLimits, ManyPictureHostsShareOneNetworkManager) {
  ScopedVirtualClock clock;
  const QByteArray png = pictureBytes();
  // Warms the shared manager up, so only growth counts.
  {
    RawHttpServer host;
    const auto run = startFetch(host.baseUrl() + QStringLiteral("/a.png"));
    QTcpSocket* socket = host.waitForConnection();
    ASSERT_NE(socket, nullptr);
    host.readRequest(socket);
    socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(png.size()) + "\r\n\r\n" + png);
    ASSERT_TRUE(spinUntil([&] { return run->done; }));
  }
  const int before = networkManagerThreads();
  for (int i = 0; i < 5; ++i) {
    RawHttpServer host;
    const auto run = startFetch(host.baseUrl() + QStringLiteral("/p.png"));
    QTcpSocket* socket = host.waitForConnection();
    ASSERT_NE(socket, nullptr);
    host.readRequest(socket);
    socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(png.size()) + "\r\n\r\n" + png);
    ASSERT_TRUE(spinUntil([&] { return run->done; }));
    EXPECT_FALSE(run->image.isNull());
  }
  EXPECT_EQ(networkManagerThreads(), before);
}
#endif

// Two 2x2 pictures of one colour, (200, 30, 90), as files: made by another
// program, since the toolkit's own writer loads every image plugin.
const QByteArray kPng = QByteArray::fromRawData(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x01\x03\x00"
    "\x00\x00\x48\x78\x9f\x67\x00\x00\x00\x03\x50\x4c\x54\x45\xc8\x1e\x5a\x67\x39\x7d\x17\x00\x00\x00\x0c\x49\x44"
    "\x41\x54\x08\xd7\x63\x60\x60\x60\x00\x00\x00\x04\x00\x01\x27\x34\x27\x0a\x00\x00\x00\x00\x49\x45\x4e\x44\xae"
    "\x42\x60\x82",
    84);
const QByteArray kGif = QByteArray::fromRawData(
    "\x47\x49\x46\x38\x39\x61\x02\x00\x02\x00\xf0\x00\x00\xc8\x1e\x5a\x00\x00\x00\x21\xf9\x04\x00\x00\x00\x00\x00"
    "\x2c\x00\x00\x00\x00\x02\x00\x02\x00\x00\x02\x02\x84\x51\x00\x3b",
    43);

// Each picture in turn: what it decodes to, and the plugins loaded by then.
TEST(PictureDecode, APictureLoadsNoImagePluginButTheOneOfItsFormat) {
  if (!QFile::exists(QStringLiteral("/proc/self/maps"))) GTEST_SKIP() << "no /proc/self/maps";
  if (!loadedImagePlugins().isEmpty()) GTEST_SKIP() << "an earlier test in this process loaded image plugins";
  const struct {
    const char* name;
    QByteArray bytes;
    QStringList pluginsAfter;
  } cases[] = {
      {"png, read by the toolkit itself", kPng, {}},
      {"gif, its plugin alone", kGif, {QStringLiteral("libqgif.so")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage image = decodePicture(c.bytes, {});
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(200, 30, 90));
    EXPECT_EQ(loadedImagePlugins().join(u',').toStdString(), c.pluginsAfter.join(u',').toStdString());
  }
}
