#include "shared/pictures/picture_fetch.h"

#include "core/image_metadata/image_metadata_formats.h"
#include "core/network/http_client.h"

#include <QBuffer>
#include <QFuture>
#include <QImageReader>
#include <QPromise>
#include <QThreadPool>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace tavrune {

namespace {

// One client and network manager for every picture host: a manager per host
// would keep a thread and a connection pool for each site a link ever named.
HttpClient& sharedPictureClient() {
  // Never destroyed: its network manager must not outlive the application object.
  static HttpClient& client = *buildSessionlessClient(HttpClientOptions{}).release();
  return client;
}

// The whole download, however steadily bytes arrive.
constexpr qint64 kPictureDeadlineMs = 20'000;

QFuture<QImage> decodeOnPool(QByteArray bytes, PictureLimits limits) {
  auto promise = std::make_shared<QPromise<QImage>>();
  QFuture<QImage> future = promise->future();
  promise->start();
  QThreadPool::globalInstance()->start([promise, bytes = std::move(bytes), limits] {
    promise->addResult(decodePicture(bytes, limits));
    promise->finish();
  });
  return future;
}

// The reader's format, named from the bytes' signature. Left to find it out
// itself, or told it while still finding formats out, the reader asks every
// image plugin in turn before its own PNG reader, which loads all of them and
// the libraries behind them (TIFF, MNG, colour management...: about 2 MiB a
// process) for a picture one plugin or none reads. Empty for any other
// format, which the reader still finds.
QByteArray readerFormatOf(const QByteArray& bytes) {
  if (image_metadata::looksLikePng(bytes)) return QByteArrayLiteral("png");
  if (image_metadata::looksLikeJpeg(bytes)) return QByteArrayLiteral("jpeg");
  if (image_metadata::looksLikeWebp(bytes)) return QByteArrayLiteral("webp");
  if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) return QByteArrayLiteral("gif");
  return {};
}

}  // namespace

QImage decodePicture(const QByteArray& bytes, const PictureLimits& limits) {
  if (bytes.isEmpty() || bytes.size() > limits.maxBytes) return {};
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  const QByteArray format = readerFormatOf(bytes);
  QImageReader reader(&buffer, format);
  reader.setAutoDetectImageFormat(format.isEmpty());
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (size.isValid() && (size.width() > limits.maxSide || size.height() > limits.maxSide)) return {};
  if (size.isValid() && limits.fitInside.isValid() &&
      (size.width() > limits.fitInside.width() || size.height() > limits.fitInside.height())) {
    reader.setScaledSize(size.scaled(limits.fitInside, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  }
  QImage image = reader.read();
  if (image.isNull()) return {};
  if (image.width() > limits.maxSide || image.height() > limits.maxSide) return {};
  return image;
}

QCoro::Task<QImage> fetchPicture(QUrl url, PictureLimits limits) {
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    co_return QImage();
  }
  HttpResponse reply;
  try {
    RequestOptions options;
    options.timeoutMs = kPictureDeadlineMs;
    options.deadlineMs = kPictureDeadlineMs;
    options.maxBodyBytes = limits.maxBytes;
    QCoro::Task<HttpResponse> request = sharedPictureClient().getUrl(std::move(url), std::move(options));
    reply = co_await std::move(request);
  } catch (const TransportError&) {
    co_return QImage();
  }
  if (reply.status != 200 || reply.body.size() > limits.maxBytes) co_return QImage();
  co_return co_await decodeOnPool(std::move(reply.body), limits);
}

}  // namespace tavrune
