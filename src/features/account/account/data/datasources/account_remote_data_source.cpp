#include "features/account/account/data/datasources/account_remote_data_source.h"

#include "core/error/exceptions.h"
#include "core/json/json_read.h"
#include "core/network/http_client.h"

namespace tavrune {

namespace {

// `_post`: 200..299 succeeds and the reply is not read; any other status
// throws ServerException with the reply's "error" text, or the empty text
// (this feature's default) when it holds none.
QCoro::Task<Unit> post(std::shared_ptr<HttpClient> client, QString path, QJsonObject body) {
  HttpResponse reply;
  try {
    reply = co_await client->postJson(path, body);
  } catch (const TransportError& e) {
    throwNetwork(e);
  }
  if (reply.status >= 200 && reply.status < 300) co_return Unit{};
  QString message;
  if (const auto object = json::parseObject(reply.body)) {
    const QJsonValue error = object->value(QStringLiteral("error"));
    if (error.isString()) message = error.toString();
  }
  throw ServerException(message, reply.status);
}

QCoro::Task<PostJsonResult> postJson(std::shared_ptr<HttpClient> client, QString path, QJsonObject body) {
  co_return co_await dioPostJson(*client, path, body);
}

}  // namespace

// Every request keeps the client in its own frame, so a data source released
// while a request is in flight leaves nothing dangling.

AccountRemoteDataSource::AccountRemoteDataSource(std::shared_ptr<HttpClient> client)
    : client_(std::move(client)) {}

QCoro::Task<Unit> AccountRemoteDataSource::changeEmail(QString newEmail, QString password) {
  return post(client_, QStringLiteral("/account/email"), {{"newEmail", newEmail}, {"password", password}});
}

QCoro::Task<PostJsonResult> AccountRemoteDataSource::changePassword(QString oldPassword, QString newPassword) {
  return postJson(client_, QStringLiteral("/account/password"),
                  {{"oldPassword", oldPassword}, {"newPassword", newPassword}});
}

QCoro::Task<PostJsonResult> AccountRemoteDataSource::changeUsername(QString username) {
  return postJson(client_, QStringLiteral("/account/username"), {{"username", username}});
}

QCoro::Task<PostJsonResult> AccountRemoteDataSource::setup2fa() {
  return postJson(client_, QStringLiteral("/account/2fa/setup"), QJsonObject{});
}

QCoro::Task<PostJsonResult> AccountRemoteDataSource::enable2fa(QString code) {
  return postJson(client_, QStringLiteral("/account/2fa/enable"), {{"code", code}});
}

QCoro::Task<PostJsonResult> AccountRemoteDataSource::disable2fa(QString password, QString code) {
  return postJson(client_, QStringLiteral("/account/2fa/disable"), {{"password", password}, {"code", code}});
}

QCoro::Task<PostJsonResult> AccountRemoteDataSource::regenBackupCodes(QString password) {
  return postJson(client_, QStringLiteral("/account/2fa/backup"), {{"password", password}});
}

QCoro::Task<Unit> AccountRemoteDataSource::deleteAccount(QString password) {
  return post(client_, QStringLiteral("/account/delete"), {{"password", password}});
}

QCoro::Task<QString> AccountRemoteDataSource::exportData() {
  const std::shared_ptr<HttpClient> client = client_;
  const QString path = QStringLiteral("/account/export");
  const QUrlQuery query;
  RequestOptions options;
  options.headers.insert("Accept", "text/plain");
  HttpResponse reply;
  try {
    reply = co_await client->get(path, query, options);
  } catch (const TransportError&) {
    co_return QString();
  }
  if (reply.status != 200) co_return QString();
  co_return QString::fromUtf8(reply.body);
}

QCoro::Task<int> AccountRemoteDataSource::updateProfile(QJsonObject profile) {
  const std::shared_ptr<HttpClient> client = client_;
  const QString path = QStringLiteral("/account/profile");
  co_return co_await dioPostStatus(*client, path, profile);
}

}  // namespace tavrune
