/*
 * Sends HTTP requests through Qt's network stack as coroutines and turns the outcome into an
 * HttpResponse or a thrown TransportError. The request methods settle on a URL and hand over to
 * run, which adds headers, starts the timers, waits for the reply and sorts the result. A status
 * such as 404 comes back as a response, so callers must check it, while a failed, cut-off,
 * oversized or timed-out exchange throws. Refreshed tokens go to the callback and outcomes to the
 * status object, where these are set.
 */
#include "core/network/http_client.h"

#include "core/logging/app_logger.h"
#include "core/network/query_encoding.h"
#include "core/service_status/service_status.h"
#include "core/time/clock.h"

#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcorosignal.h>

namespace tavrune {

// The text is kept in a member because the returned pointer must stay valid after the call;
// calling again replaces it.
const char* TransportError::what() const noexcept {
  what_ = toString().toStdString();
  return what_.c_str();
}

HttpClient::HttpClient(HttpClientOptions options, TokenReader tokenReader, TokenCallback onRefreshedToken,
                       AppLogger* logger, ServiceStatus* status, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      tokenReader_(std::move(tokenReader)),
      onRefreshedToken_(std::move(onRefreshedToken)),
      logger_(logger),
      status_(status) {
  // A redirect is handed back as its own status: following one would carry the
  // bearer token to whatever host the Location names, and a 307/308 would
  // re-send a body that may hold a password.
  nam_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  // Without a jar, cookies from one reply are not stored and sent with later requests.
  nam_.setCookieJar(nullptr);
}

// Joins the base path and the caller's path with exactly one slash between them: base "/api/" and
// path "items?a=1" give "/api/items" with the query a=1.
QUrl HttpClient::urlFor(const QString& path, const QUrlQuery& query) const {
  QUrl url = options_.baseUrl;
  QString base = url.path();
  if (base.endsWith(QLatin1Char('/'))) base.chop(1);
  // Only the path is taken from the caller: a full URL or a query smuggled in
  // the path cannot redirect the request to another host.
  QString p = path;
  const qsizetype q = p.indexOf(QLatin1Char('?'));
  QUrlQuery merged = query;
  if (q >= 0) {
    const QUrlQuery inPath(p.mid(q + 1));
    for (const auto& item : inPath.queryItems(QUrl::FullyDecoded)) addEncodedItem(merged, item.first, item.second);
    p.truncate(q);
  }
  if (!p.startsWith(QLatin1Char('/'))) p.prepend(QLatin1Char('/'));
  url.setPath(base + p);
  // A null string removes the query altogether, so a URL without parameters gets no trailing "?".
  url.setQuery(merged.isEmpty() ? QString() : merged.query(QUrl::FullyEncoded), QUrl::StrictMode);
  return url;
}

// Arguments are taken by value because the coroutine suspends and may outlive the caller's own
// copies.
QCoro::Task<HttpResponse> HttpClient::get(QString path, QUrlQuery query, RequestOptions options) {
  co_return co_await run("GET", urlFor(path, query), {}, {}, nullptr, std::move(options));
}

// Takes a full address, so it refuses to work on a client that has a token reader: the bearer
// token would otherwise go to a foreign host. The refusal reaches the caller as an exception when
// the task is awaited.
QCoro::Task<HttpResponse> HttpClient::getUrl(QUrl url, RequestOptions options) {
  const QString scheme = url.scheme().toLower();
  if (tokenReader_ || !url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    throw TransportError(TransportError::Kind::Other, QStringLiteral("Address not allowed"));
  }
  co_return co_await run("GET", std::move(url), {}, {}, nullptr, std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::postJson(QString path, QJsonObject body, RequestOptions options) {
  co_return co_await run("POST", urlFor(path), QJsonDocument(body).toJson(QJsonDocument::Compact),
                         "application/json", nullptr, std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::send(QByteArray method, QString path, QUrlQuery query, QByteArray body,
                                           QByteArray contentType, RequestOptions options) {
  co_return co_await run(std::move(method), urlFor(path, query), std::move(body), std::move(contentType), nullptr,
                         std::move(options));
}

// The reply takes ownership of multiPart inside run, so the caller must not delete it afterwards.
QCoro::Task<HttpResponse> HttpClient::postMultipart(QString path, QHttpMultiPart* multiPart, RequestOptions options) {
  co_return co_await run("POST", urlFor(path), {}, {}, multiPart, std::move(options));
}

namespace {

QString timeoutMessage(TransportError::Kind kind) {
  switch (kind) {
    case TransportError::Kind::ConnectTimeout: return QStringLiteral("Connection timed out");
    case TransportError::Kind::SendTimeout: return QStringLiteral("Send timed out");
    case TransportError::Kind::ReceiveTimeout: return QStringLiteral("Receive timed out");
    case TransportError::Kind::TooLarge: return QStringLiteral("Reply too large");
    default: return {};
  }
}

// Used when run recorded no reason of its own, so Cancelled here means an abort that came from
// elsewhere than its timers or size check.
TransportError::Kind kindOf(QNetworkReply::NetworkError e) {
  switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError: return TransportError::Kind::Refused;
    case QNetworkReply::OperationCanceledError: return TransportError::Kind::Cancelled;
    case QNetworkReply::TimeoutError: return TransportError::Kind::ReceiveTimeout;
    default: return TransportError::Kind::Other;
  }
}

// Qt also reports error codes for plain HTTP statuses (404 as
// ContentNotFoundError, 500 as InternalServerError, ...). Those replies are
// complete answers; every other code means the transport failed, even when a
// status line arrived first (a body cut off before its Content-Length).
bool isHttpStatusCode(QNetworkReply::NetworkError e) {
  // These are Qt's error numbers, not HTTP statuses: 203 is ContentNotFoundError and passes, while
  // 1, a refused connection, does not.
  const int code = static_cast<int>(e);
  return e == QNetworkReply::NoError || (code >= 201 && code <= 299) ||
         e == QNetworkReply::ProtocolInvalidOperationError || (code >= 401 && code <= 499);
}

}  // namespace

// The timers and the size check do not throw. They record a reason in timedOut and abort the
// reply, which ends the wait below; the code after the wait then chooses between response and
// exception.
QCoro::Task<HttpResponse> HttpClient::run(QByteArray method, QUrl url, QByteArray body, QByteArray contentType,
                                          QHttpMultiPart* multiPart, RequestOptions options) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  if (!contentType.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
  bool hasAuthorization = false;
  for (auto it = options.headers.cbegin(); it != options.headers.cend(); ++it) {
    request.setRawHeader(it.key(), it.value());
    if (it.key().compare("authorization", Qt::CaseInsensitive) == 0) hasAuthorization = true;
  }
  // An Authorization header from the caller wins over the token reader. The token is read anew for
  // each request, and an empty one sends no header.
  if (!hasAuthorization && tokenReader_) {
    const auto token = tokenReader_();
    if (token && !token->isEmpty()) request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
  }

  const QString logUrl = maskSecrets(url.toString());
  if (logger_) logger_->d(QStringLiteral("--> %1 %2").arg(QString::fromLatin1(method), logUrl));

  QNetworkReply* reply = nullptr;
  if (multiPart) {
    reply = nam_.sendCustomRequest(request, method, multiPart);
    // Qt reads the parts while uploading, so they must live as long as the reply and are freed
    // with it.
    multiPart->setParent(reply);
  } else {
    reply = nam_.sendCustomRequest(request, method, body);
  }
  // The coroutine may resume inside the reply's own finished signal, where deleting it directly is
  // not allowed. The guard also covers the exit by exception.
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> guard(reply, [](QNetworkReply* r) { r->deleteLater(); });

  // Phase time-outs on the injectable clock: connect until the first upload
  // progress, send until the request is out, receive between reply bytes.
  std::optional<TransportError::Kind> timedOut;
  // A per-request timeout replaces both the send and receive limits but leaves the connect limit
  // alone.
  const qint64 sendMs = options.timeoutMs.value_or(options_.sendTimeoutMs);
  const qint64 receiveMs = options.timeoutMs.value_or(options_.receiveTimeoutMs);
  // Declared after timedOut and used as context object by the reply's handlers: it is destroyed
  // first and disconnects them, so a reply awaiting deletion cannot write to a variable that is
  // gone.
  std::unique_ptr<Timer> timer(Clock::instance().createTimer(nullptr));
  timer->setSingleShot(true);
  auto phase = std::make_shared<TransportError::Kind>(TransportError::Kind::ConnectTimeout);
  // Starting a running timer restarts it, so each call grants the new phase its full time.
  auto arm = [t = timer.get(), phase](TransportError::Kind k, qint64 ms) {
    *phase = k;
    t->start(ms);
  };
  connect(timer.get(), &Timer::timeout, reply, [reply, phase, &timedOut] {
    // The reason must be stored before abort, which emits finished and can resume the coroutine at
    // once.
    timedOut = *phase;
    reply->abort();
  });
  // One budget covers everything up to the reply headers: with 10000 ms, an upload that takes 7000
  // leaves 3000 for the answer. Sending the request changes the phase without restarting the
  // timer, and the headers stop it, so the body is then limited in time by deadlineMs alone, if
  // set.
  if (options.untilResponseMs) {
    // Measured from the start: a trickling upload must not keep it alive.
    connect(reply, &QNetworkReply::requestSent, timer.get(),
            [phase] { *phase = TransportError::Kind::ReceiveTimeout; });
    connect(reply, &QNetworkReply::metaDataChanged, timer.get(), [t = timer.get()] { t->stop(); });
    arm(TransportError::Kind::SendTimeout, *options.untilResponseMs);
  } else {
    connect(reply, &QNetworkReply::uploadProgress, timer.get(), [arm, sendMs, phase](qint64, qint64) {
      // Progress reported after the request is out must not bring back the send phase.
      if (*phase != TransportError::Kind::ReceiveTimeout) arm(TransportError::Kind::SendTimeout, sendMs);
    });
    connect(reply, &QNetworkReply::requestSent, timer.get(),
            [arm, receiveMs] { arm(TransportError::Kind::ReceiveTimeout, receiveMs); });
    connect(reply, &QNetworkReply::metaDataChanged, timer.get(),
            [arm, receiveMs] { arm(TransportError::Kind::ReceiveTimeout, receiveMs); });
    connect(reply, &QNetworkReply::downloadProgress, timer.get(),
            [arm, receiveMs](qint64, qint64) { arm(TransportError::Kind::ReceiveTimeout, receiveMs); });
    arm(TransportError::Kind::ConnectTimeout, options_.connectTimeoutMs);
  }

  std::unique_ptr<Timer> deadline;
  // Unlike the phase timer, this one is not restarted by progress, so it bounds the whole
  // exchange, even a body that keeps trickling in.
  if (options.deadlineMs) {
    deadline.reset(Clock::instance().createTimer(nullptr));
    deadline->setSingleShot(true);
    connect(deadline.get(), &Timer::timeout, timer.get(), [reply, &timedOut] {
      timedOut = TransportError::Kind::ReceiveTimeout;
      reply->abort();
    });
    deadline->start(*options.deadlineMs);
  }
  if (options.maxBodyBytes) {
    // Checked as the bytes come, so an endless body never piles up in memory.
    const qint64 cap = *options.maxBodyBytes;
    // A body of exactly cap bytes passes; one byte more aborts. An earlier reason is kept rather
    // than overwritten.
    auto overCap = [reply, cap, &timedOut](qint64 bytes) {
      if (bytes <= cap || timedOut) return;
      timedOut = TransportError::Kind::TooLarge;
      reply->abort();
    };
    // An announced length over the cap ends the request before the body is collected. Without a
    // readable length, the count of arrived bytes decides.
    connect(reply, &QNetworkReply::metaDataChanged, timer.get(), [reply, overCap] {
      bool ok = false;
      const qint64 announced = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
      if (ok) overCap(announced);
    });
    // Nothing reads the reply before it ends, so what is buffered is what has
    // arrived (downloadProgress is throttled and would let a burst through).
    connect(reply, &QNetworkReply::readyRead, timer.get(), [reply, overCap] { overCap(reply->bytesAvailable()); });
  }

  // Waiting for a finished signal that has already been emitted would not return.
  if (!reply->isFinished()) co_await qCoro(reply, &QNetworkReply::finished);
  timer->stop();
  if (deadline) deadline->stop();

  const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  HttpResponse response;
  // Qt may report a 4xx/5xx status code instead of the broken connection, so
  // a body shorter than its announced length counts as cut off too (not for
  // a body Qt decoded, whose length differs from the announced one).
  const QByteArray announced = reply->rawHeader("Content-Length");
  // Peeking leaves the bytes in place for readAll below; an aborted reply may be closed and is not
  // read.
  const QByteArray arrived = reply->isOpen() ? reply->peek(reply->bytesAvailable()) : QByteArray();
  // With 500 bytes announced and 320 arrived, the reply counts as cut off. HEAD is exempt because
  // it announces a length without sending a body.
  const bool cutOff = method != "HEAD" && !announced.isEmpty() && !reply->hasRawHeader("Content-Encoding") &&
                      arrived.size() < announced.trimmed().toLongLong();
  // A status line may have come in before a timeout or size abort, so a valid status alone does
  // not make a complete answer.
  if (statusAttr.isValid() && !timedOut && !cutOff && isHttpStatusCode(reply->error())) {
    response.status = statusAttr.toInt();
    response.statusMessage = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    response.body = reply->readAll();
    // Names are stored in lower case, which the header lookups here rely on.
    for (const auto& [name, value] : reply->rawHeaderPairs()) response.headers.insert(name.toLower(), value);

    // A new token is accepted from error statuses too, since they are complete answers.
    const QByteArray refreshed = response.header("x-refresh-token");
    if (!refreshed.isEmpty() && onRefreshedToken_) onRefreshedToken_(QString::fromUtf8(refreshed));
    reportStatus(response.status, response.headers);
    if (logger_) {
      logger_->d(QStringLiteral("<-- %1 %2 %3 %4")
                     .arg(response.status)
                     .arg(response.statusMessage, QString::fromLatin1(method), logUrl));
    }
    co_return response;
  }

  // The recorded reason goes first because Qt would describe run's own abort as a mere
  // cancellation.
  const TransportError::Kind kind = timedOut ? *timedOut : kindOf(reply->error());
  QString message = timedOut ? timeoutMessage(*timedOut) : reply->errorString();
  if (status_) status_->reportFailure();
  if (logger_) {
    logger_->e(QStringLiteral("<-- ERROR %1 %2: %3").arg(QString::fromLatin1(method), logUrl, maskSecrets(message)));
  }
  throw TransportError(kind, message);
}

// Statuses below 500 count as reachable, even 401 or 404, because the server did answer. A 503
// with Retry-After means at capacity, while a 503 without it and the other 5xx statuses count as
// failures.
void HttpClient::reportStatus(int status, const QMap<QByteArray, QByteArray>& headers) {
  if (!status_) return;
  if (status == 503) {
    if (headers.contains("retry-after")) {
      bool ok = false;
      // "30" gives 30 seconds; the date form of the header does not parse as a number and is
      // reported as 0.
      const int seconds = QString::fromLatin1(headers.value("retry-after")).trimmed().toInt(&ok);
      const bool unavailable = headers.value("x-tavrune-state") == "unavailable";
      status_->reportAtCapacity(unavailable, ok ? seconds : 0);
    } else {
      status_->reportFailure();
    }
  } else if (status < 500) {
    status_->reportReachable();
  } else {
    status_->reportFailure();
  }
}

// Having no token reader is what lets this client use getUrl. With a null status, its failures do
// not affect the shared service status.
std::unique_ptr<HttpClient> buildSessionlessClient(HttpClientOptions options, AppLogger* logger) {
  return std::make_unique<HttpClient>(std::move(options), HttpClient::TokenReader{}, HttpClient::TokenCallback{}, logger,
                                      nullptr);
}

// Keeps a pointer to logger, which must therefore outlive the client. Outcomes feed the shared
// ServiceStatus, and apart from the base URL the options keep their defaults.
std::shared_ptr<HttpClient> buildDio(HttpClient::TokenReader tokenReader, HttpClient::TokenCallback onRefreshedToken,
                                     AppLogger& logger, const QUrl& baseUrl) {
  HttpClientOptions options;
  options.baseUrl = baseUrl;
  return std::make_shared<HttpClient>(std::move(options), std::move(tokenReader), std::move(onRefreshedToken),
                                      &logger, &ServiceStatus::instance());
}

}  // namespace tavrune
