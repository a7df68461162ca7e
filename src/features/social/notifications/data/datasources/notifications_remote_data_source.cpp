#include "features/social/notifications/data/datasources/notifications_remote_data_source.h"

#include "core/json/json_read.h"
#include "core/network/http_client.h"
#include "core/network/read_list.h"

#include <QJsonArray>

#include "core/network/post_or_throw.h"

#include <QJsonDocument>

namespace tavrune {

QCoro::Task<QList<NotificationModel>> NotificationsRemoteDataSource::getNotifications() {
  auto client = client_;
  const HttpResponse r = co_await getOrThrowNetwork(*client, QStringLiteral("/notifications"));
  throwUnlessOk(r);
  const QJsonObject body = QJsonDocument::fromJson(r.body).object();
  const QJsonValue list = body.value(QStringLiteral("notifications"));
  if (json::present(list) && !list.isArray()) throw JsonTypeError("reply member \"notifications\" is not a list");
  QList<NotificationModel> out;
  for (const QJsonObject& item : json::objects(list)) out.append(NotificationModel::fromJson(item));
  co_return out;
}

QCoro::Task<Unit> NotificationsRemoteDataSource::markRead(std::optional<qint64> id) {
  QJsonObject body;
  if (id) body.insert(QStringLiteral("id"), *id);
  return postOrThrow(client_, QStringLiteral("/notifications/read"), body);
}

QCoro::Task<QJsonObject> NotificationsRemoteDataSource::getQuietHours() {
  auto client = client_;
  try {
    const HttpResponse r = co_await client->get(QStringLiteral("/notifications/quiet"));
    if (r.status != 200) co_return QJsonObject{};
    co_return json::parseObject(r.body).value_or(QJsonObject{});
  } catch (const TransportError&) {
    co_return QJsonObject{};
  }
}

QCoro::Task<int> NotificationsRemoteDataSource::saveQuietHours(bool enabled, int start, int end, QString tz) {
  QJsonObject body;
  body.insert(QStringLiteral("enabled"), enabled);
  body.insert(QStringLiteral("start"), start);
  body.insert(QStringLiteral("end"), end);
  body.insert(QStringLiteral("tz"), tz);
  auto client = client_;
  try {
    co_return co_await dioPostStatus(*client, QStringLiteral("/notifications/quiet"), body);
  } catch (const TransportError&) {
    co_return 0;
  }
}

QCoro::Task<QJsonObject> NotificationsRemoteDataSource::getPrefs() {
  try {
    const HttpResponse r = co_await client_->get(QStringLiteral("/notifications/prefs"));
    if (r.status != 200) co_return QJsonObject{};
    co_return json::parseObject(r.body).value_or(QJsonObject{});
  } catch (const TransportError&) {
    co_return QJsonObject{};
  }
}

QCoro::Task<bool> NotificationsRemoteDataSource::savePrefs(QJsonObject record) {
  try {
    co_return co_await dioPostStatus(*client_, QStringLiteral("/notifications/prefs"), record) == 200;
  } catch (const TransportError&) {
    co_return false;
  }
}

QCoro::Task<bool> NotificationsRemoteDataSource::saveKeywords(QStringList keywords) {
  // Built outside the co_await: g++ 12 rejects brace lists inside one.
  QJsonObject body;
  body.insert(QStringLiteral("keywords"), QJsonArray::fromStringList(keywords));
  try {
    co_return co_await dioPostStatus(*client_, QStringLiteral("/notifications/keywords"), body) == 200;
  } catch (const TransportError&) {
    co_return false;
  }
}

}  // namespace tavrune
