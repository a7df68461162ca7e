#include "shared/pictures/picture_fetch.h"

#include "core/network/http_client.h"

#include <QBuffer>
#include <QFuture>
#include <QHash>
#include <QImageReader>
#include <QPromise>
#include <QThreadPool>
#include <QUrlQuery>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace tavrune {

namespace {

// One client per picture origin, made on first use: the shared client only
// ever talks to the base it was built over.
HttpClient& pictureClientFor(const QUrl& url) {
  // Never destroyed: the clients' network managers must not outlive the application object.
  static auto& clients = *new QHash<QString, std::shared_ptr<HttpClient>>;
  QUrl origin;
  origin.setScheme(url.scheme().toLower());
  origin.setHost(url.host());
  origin.setPort(url.port());
  const QString key = origin.toString();
  auto it = clients.find(key);
  if (it == clients.end()) {
    HttpClientOptions options;
    options.baseUrl = origin;
    it = clients.insert(key, std::shared_ptr<HttpClient>(buildSessionlessClient(options)));
  }
  return **it;
}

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

}  // namespace

QImage decodePicture(const QByteArray& bytes, const PictureLimits& limits) {
  if (bytes.isEmpty() || bytes.size() > limits.maxBytes) return {};
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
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
  HttpClient& client = pictureClientFor(url);
  HttpResponse reply;
  try {
    RequestOptions options;
    options.timeoutMs = 20'000;
    reply = co_await client.get(url.path(QUrl::FullyEncoded), QUrlQuery(url.query(QUrl::FullyEncoded)), options);
  } catch (const TransportError&) {
    co_return QImage();
  }
  if (reply.status != 200 || reply.body.size() > limits.maxBytes) co_return QImage();
  co_return co_await decodeOnPool(std::move(reply.body), limits);
}

}  // namespace tavrune
