#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QHttpMultiPart;

namespace tavrune {

class AppLogger;
class ServiceStatus;

// A reply with an HTTP status. status is 0 when the reply carried none.
struct HttpResponse {
  int status = 0;
  QString statusMessage;
  QByteArray body;
  QMap<QByteArray, QByteArray> headers;  // names lower-cased

  QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
  bool hasHeader(const QByteArray& name) const { return headers.contains(name.toLower()); }
};

// A transport problem of the client: no usable HTTP reply (refused or broken
// connection, time-out, cancellation). HTTP statuses never become this.
class TransportError : public std::exception {
 public:
  enum class Kind { ConnectTimeout, SendTimeout, ReceiveTimeout, Refused, Cancelled, TooLarge, Other };

  TransportError(Kind kind, QString message) : kind_(kind), message_(std::move(message)) {}

  Kind kind() const { return kind_; }
  const QString& message() const { return message_; }
  bool isTimeout() const {
    return kind_ == Kind::ConnectTimeout || kind_ == Kind::SendTimeout || kind_ == Kind::ReceiveTimeout;
  }
  QString toString() const { return QStringLiteral("TransportError: ") + message_; }
  const char* what() const noexcept override;

 private:
  Kind kind_;
  QString message_;
  mutable std::string what_;
};

struct HttpClientOptions {
  QUrl baseUrl;
  qint64 connectTimeoutMs = 20'000;
  qint64 sendTimeoutMs = 30'000;
  qint64 receiveTimeoutMs = 30'000;
};

// Per-request settings.
struct RequestOptions {
  QMap<QByteArray, QByteArray> headers;
  // Overrides the send and receive time-outs for this request.
  std::optional<qint64> timeoutMs;
  // In place of the phase time-outs: one limit from the start of the request
  // until the reply's status and headers arrive, which progress does not
  // restart, and no limit on reading the body after that (uploads).
  std::optional<qint64> untilResponseMs;
  // A reply announcing or delivering a longer body is cut off as TooLarge.
  std::optional<qint64> maxBodyBytes;
  // One limit on the whole exchange, body included, that progress does not
  // extend (a host trickling bytes for ever).
  std::optional<qint64> deadlineMs;
};

// The one HTTP client of the signed-in session. Adds the bearer token per
// request, adopts refreshed tokens, reports every outcome to the service
// health state and logs the traffic (method, URL, status; never headers or
// bodies of requests).
class HttpClient : public QObject {
  Q_OBJECT
 public:
  using TokenReader = std::function<std::optional<QString>()>;
  using TokenCallback = std::function<void(const QString&)>;

  HttpClient(HttpClientOptions options, TokenReader tokenReader, TokenCallback onRefreshedToken,
             AppLogger* logger, ServiceStatus* status, QObject* parent = nullptr);

  const QUrl& baseUrl() const { return options_.baseUrl; }
  QUrl urlFor(const QString& path, const QUrlQuery& query = {}) const;

  // Each completes with the reply whatever its status; a transport problem
  // throws TransportError.
  QCoro::Task<HttpResponse> get(QString path, QUrlQuery query = {}, RequestOptions options = {});
  QCoro::Task<HttpResponse> postJson(QString path, QJsonObject body, RequestOptions options = {});
  QCoro::Task<HttpResponse> send(QByteArray method, QString path, QUrlQuery query, QByteArray body,
                                 QByteArray contentType, RequestOptions options = {});
  // An absolute http(s) address, for a client without a session only (the
  // token of a session client must never reach another host).
  QCoro::Task<HttpResponse> getUrl(QUrl url, RequestOptions options = {});
  // Takes ownership of `multiPart`.
  QCoro::Task<HttpResponse> postMultipart(QString path, QHttpMultiPart* multiPart, RequestOptions options = {});

  QNetworkAccessManager& network() { return nam_; }

 private:
  QCoro::Task<HttpResponse> run(QByteArray method, QUrl url, QByteArray body, QByteArray contentType,
                                QHttpMultiPart* multiPart, RequestOptions options);
  void reportStatus(int status, const QMap<QByteArray, QByteArray>& headers);

  HttpClientOptions options_;
  TokenReader tokenReader_;
  TokenCallback onRefreshedToken_;
  QPointer<AppLogger> logger_;
  QPointer<ServiceStatus> status_;
  QNetworkAccessManager nam_;
};

// Builds the shared client over the API base URL with the fixed time-outs.
std::shared_ptr<HttpClient> buildDio(HttpClient::TokenReader tokenReader, HttpClient::TokenCallback onRefreshedToken,
                                     AppLogger& logger, const QUrl& baseUrl);

// A client outside the session: no token, no refresh and no service-health
// reports (telemetry, update checks, uploads that carry their own header).
std::unique_ptr<HttpClient> buildSessionlessClient(HttpClientOptions options, AppLogger* logger = nullptr);

}  // namespace tavrune
