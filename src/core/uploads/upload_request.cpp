/*
 * Sends one file to the service and reduces the outcome to a single kind. The bytes pass through
 * the metadata stripper and the size check before a client is even built, so those refusals cost
 * no request. After that the status and then the body decide between failure, no result and an
 * uploaded URL.
 */
#include "core/uploads/upload_request.h"

#include "core/image_metadata/image_metadata.h"
#include "core/json/json_read.h"
#include "core/logging/app_logger.h"
#include "core/network/http_client.h"
#include "core/server/server_config.h"
#include "core/uploads/upload_limits.h"

#include <QHttpMultiPart>

#include <memory>

namespace tavrune {

namespace {

std::unique_ptr<HttpClient> plainClient() {
  HttpClientOptions options;
  options.baseUrl = QUrl(ServerConfig::apiBase());
  return buildSessionlessClient(options, &AppLogger::instance());
}

// The multipart object has no parent, so its ownership goes along with the returned pointer.
QHttpMultiPart* filePart(const QByteArray& bytes, const QString& fileName) {
  auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  QHttpPart part;
  part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
  part.setHeader(QNetworkRequest::ContentDispositionHeader, uploadContentDisposition(fileName));
  part.setBody(bytes);
  multi->append(part);
  return multi;
}

}  // namespace

QByteArray uploadContentDisposition(const QString& fileName) {
  QByteArray name = fileName.toUtf8();
  // A name such as a"b.png becomes a%22b.png and cannot end the quoted value early.
  name.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
  return "form-data; name=\"file\"; filename=\"" + name + '"';
}

// The parameters are taken by value so that they live in the coroutine's frame across the wait.
QCoro::Task<UploadOutcome> sendUpload(QString token, QByteArray bytes, QString fileName) {
  const StrippedImage image = stripImageMetadata(bytes);
  if (image.status == StrippedImage::Status::Unreadable) co_return UploadOutcome{UploadOutcome::Kind::Unreadable, {}};
  if (image.status == StrippedImage::Status::Unsupported) {
    co_return UploadOutcome{UploadOutcome::Kind::Unsupported, {}};
  }
  const QByteArray& stripped = image.bytes;
  // The stripped size counts, so a file that is over the limit only through its metadata still
  // goes out.
  if (exceedsUploadLimit(stripped.size())) co_return UploadOutcome{UploadOutcome::Kind::TooLarge, {}};

  auto client = plainClient();
  RequestOptions options;
  options.headers = uploadAuthHeaders(token);
  // The whole wait before the response begins is the upload's one limit.
  options.untilResponseMs = kUploadTimeoutMs;
  HttpResponse response;
  try {
    response = co_await client->postMultipart(QStringLiteral("/upload"), filePart(stripped, fileName), options);
  } catch (const TransportError& e) {
    if (!e.isTimeout()) throw;
    // Not 200, so the check below turns a time-out into Failed.
    response.status = 408;  // as if the service had answered 408
  }

  if (response.status != 200) co_return UploadOutcome{UploadOutcome::Kind::Failed, {}};
  const auto body = json::parseObject(response.body);
  // A body that is no object leaves a null value here, which ends as NoResult like a missing
  // "url".
  const QJsonValue url = body ? body->value(QStringLiteral("url")) : QJsonValue();
  if (!url.isString()) co_return UploadOutcome{UploadOutcome::Kind::NoResult, {}};
  co_return UploadOutcome{UploadOutcome::Kind::Uploaded, url.toString()};
}

}  // namespace tavrune
