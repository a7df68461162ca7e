#include "features/account/auth/data/datasources/auth_remote_data_source.h"

#include "core/app_kernel/l10n.h"
#include "core/error/exceptions.h"
#include "core/json/json_read.h"
#include "core/network/http_client.h"
#include "core/network/read_list.h"
#include "features/account/auth/data/datasources/auth_reply.h"
#include "features/account/auth/domain/entities/auth_details.h"

namespace tavrune {

namespace {

const QString kTotpRequired = QStringLiteral("totpRequired");

bool given(const std::optional<QString>& text) { return text && !text->isEmpty(); }

RequestOptions bearer(const QString& token) {
  RequestOptions options;
  // The account in question, which need not be the session's; the client
  // leaves an explicit header alone.
  options.headers.insert("Authorization", "Bearer " + token.toUtf8());
  return options;
}

QCoro::Task<HttpResponse> postOrThrowNetwork(HttpClient& client, QString path, QJsonObject body) {
  try {
    co_return co_await client.postJson(path, body);
  } catch (const TransportError& e) {
    throwNetwork(e);
  }
}

// The status of a POST; 408 for a time-out, other transport errors pass on.
QCoro::Task<int> postStatus(HttpClient& client, QString path, QJsonObject body, RequestOptions options) {
  try {
    const HttpResponse r = co_await client.postJson(path, body, options);
    co_return r.status;
  } catch (const TransportError& e) {
    if (e.isTimeout()) co_return 408;
    throw;
  }
}

std::optional<QString> replyTextOrNone(const QJsonValue& v) {
  if (v.isUndefined() || v.isNull()) return std::nullopt;
  return json::text(v);
}

// The refusals an external sign-in answers with a follow-up.
void throwExternalDemands(const HttpResponse& r, const QJsonObject& body) {
  AuthDetails d;
  d.idToken = replyTextOrNone(body.value(u"idToken"));
  if (r.status == 401 && json::isTrue(body.value(kTotpRequired))) {
    d.totpRequired = true;
    throw AuthException(QStringLiteral("TOTP required"), 401, d.toJson());
  }
  if (r.status == 409 && json::isTrue(body.value(u"consentRequired"))) {
    d.consentRequired = true;
    throw AuthException(QStringLiteral("Consent required"), 409, d.toJson());
  }
}

}  // namespace

AuthRemoteDataSource::AuthRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

QCoro::Task<AuthUserModel> AuthRemoteDataSource::login(QString username, QString password,
                                                           std::optional<QString> totp,
                                                           std::optional<QString> turnstile) {
  QJsonObject body{{"username", username}, {"password", password}};
  if (given(totp)) body.insert("totp", *totp);
  if (given(turnstile)) body.insert("turnstile", *turnstile);
  auto client = client_;
  const HttpResponse r = co_await postOrThrowNetwork(*client, QStringLiteral("/login"), body);
  const QJsonObject reply = authReplyBody(r);
  if (r.status == 401 && json::isTrue(reply.value(kTotpRequired))) {
    AuthDetails d;
    d.totpRequired = true;
    throw AuthException(QStringLiteral("TOTP required"), 401, d.toJson());
  }
  if (r.status == 429 && reply.value(u"error").toString() == QLatin1String("captcha_required")) {
    AuthDetails d;
    d.captchaRequired = true;
    d.sitekey = replyTextOrNone(reply.value(u"sitekey"));
    throw AuthException(QStringLiteral("Captcha required"), 429, d.toJson());
  }
  co_return ensureSignedIn(r, reply);
}

QCoro::Task<AuthUserModel> AuthRemoteDataSource::registerUser(QString username, QString password, QString email,
                                                                  bool acceptPolicy, bool ageConfirmed,
                                                                  std::optional<QString> turnstile) {
  QJsonObject body{{"username", username},
                   {"password", password},
                   {"email", email},
                   {"acceptPolicy", acceptPolicy},
                   {"ageConfirmed", ageConfirmed}};
  if (given(turnstile)) body.insert("turnstile", *turnstile);
  auto client = client_;
  const HttpResponse r = co_await postOrThrowNetwork(*client, QStringLiteral("/register"), body);
  const QJsonObject reply = authReplyBody(r);
  const QString error = reply.value(u"error").toString();
  if (r.status == 401 && error == QLatin1String("captcha verification failed")) {
    AuthDetails d;
    d.captchaRequired = true;
    throw AuthException(QStringLiteral("Captcha required"), 401, d.toJson());
  }
  if (r.status == 403) {
    if (const auto key = registrationErrorKey(error)) throw AuthException(t(*key), 403);
  }
  co_return ensureSignedIn(r, reply);
}

QCoro::Task<AuthUserModel> AuthRemoteDataSource::googleSignIn(QString idToken, std::optional<QString> totp,
                                                                  bool acceptPolicy, bool ageConfirmed) {
  QJsonObject body{{"idToken", idToken}};
  if (given(totp)) body.insert("totp", *totp);
  if (acceptPolicy) body.insert("acceptPolicy", true);
  if (ageConfirmed) body.insert("ageConfirmed", true);
  auto client = client_;
  const HttpResponse r = co_await postOrThrowNetwork(*client, QStringLiteral("/auth/google"), body);
  const QJsonObject reply = authReplyBody(r);
  throwExternalDemands(r, reply);
  co_return ensureSignedIn(r, reply);
}

QCoro::Task<AuthUserModel> AuthRemoteDataSource::googleSignInDesktop(QString code, QString codeVerifier,
                                                                         QString redirectUri, bool acceptPolicy,
                                                                         bool ageConfirmed) {
  QJsonObject body{{"code", code}, {"codeVerifier", codeVerifier}, {"redirectUri", redirectUri}};
  if (acceptPolicy) body.insert("acceptPolicy", true);
  if (ageConfirmed) body.insert("ageConfirmed", true);
  auto client = client_;
  const HttpResponse r = co_await postOrThrowNetwork(*client, QStringLiteral("/auth/google/desktop"), body);
  const QJsonObject reply = authReplyBody(r);
  throwExternalDemands(r, reply);
  co_return ensureSignedIn(r, reply);
}

QCoro::Task<int> AuthRemoteDataSource::verifyEmail(QString token, QString code) {
  auto client = client_;
  const QJsonObject body{{"code", code}};
  QCoro::Task<int> request = postStatus(*client, QStringLiteral("/auth/verify"), body, bearer(token));
  co_return co_await std::move(request);
}

QCoro::Task<int> AuthRemoteDataSource::resendVerification(QString token) {
  auto client = client_;
  QCoro::Task<int> request = postStatus(*client, QStringLiteral("/auth/resend"), QJsonObject(), bearer(token));
  co_return co_await std::move(request);
}

QCoro::Task<int> AuthRemoteDataSource::forgotPassword(QString email) {
  auto client = client_;
  const QJsonObject body{{"email", email}};
  QCoro::Task<int> request = dioPostStatus(*client, QStringLiteral("/auth/forgot"), body);
  co_return co_await std::move(request);
}

QCoro::Task<int> AuthRemoteDataSource::resetPassword(QString email, QString code, QString newPassword) {
  auto client = client_;
  const QJsonObject body{{"email", email}, {"code", code}, {"newPassword", newPassword}};
  QCoro::Task<int> request = dioPostStatus(*client, QStringLiteral("/auth/reset"), body);
  co_return co_await std::move(request);
}

QCoro::Task<int> AuthRemoteDataSource::validateToken(QString token) {
  auto client = client_;
  try {
    QCoro::Task<HttpResponse> request = client->get(QStringLiteral("/me"), QUrlQuery(), bearer(token));
    const HttpResponse r = co_await std::move(request);
    co_return r.status;
  } catch (const TransportError&) {
    co_return 0;
  }
}

QCoro::Task<QJsonObject> AuthRemoteDataSource::getMe() {
  auto client = client_;
  try {
    const HttpResponse r = co_await client->get(QStringLiteral("/me"));
    if (r.status != 200) co_return QJsonObject{};
    co_return authReplyBody(r);
  } catch (const TransportError&) {
    co_return QJsonObject{};
  }
}

}  // namespace tavrune
