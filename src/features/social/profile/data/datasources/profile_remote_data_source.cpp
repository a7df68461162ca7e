#include "features/social/profile/data/datasources/profile_remote_data_source.h"

#include "core/json/json_read.h"
#include "core/network/http_client.h"
#include "core/network/query_encoding.h"
#include "core/network/read_list.h"
#include "features/social/profile/data/models/profile_model.h"

#include <QJsonArray>
#include <QUrlQuery>

namespace tavrune {

QCoro::Task<Profile> ProfileRemoteDataSource::getProfile(QString username) {
  auto client = client_;
  const QUrlQuery query = encodedQuery({{QStringLiteral("username"), username}});
  QCoro::Task<QJsonObject> request = dioGetMap(*client, QStringLiteral("/users/profile"), query);
  const QJsonObject body = co_await request;
  co_return ProfileModel::fromJson(username, body);
}

QCoro::Task<QStringList> ProfileRemoteDataSource::getMutual(QString username) {
  auto client = client_;
  const QUrlQuery query = encodedQuery({{QStringLiteral("username"), username}});
  QCoro::Task<QStringList> request = dioGetStringList(*client, QStringLiteral("/users/mutual"), QStringLiteral("guilds"), query);
  co_return co_await request;
}

QCoro::Task<OrderedMap<QString>> ProfileRemoteDataSource::getNotes() {
  auto client = client_;
  QCoro::Task<QList<QJsonObject>> request = dioGetList(*client, QStringLiteral("/notes"), QStringLiteral("notes"));
  const QList<QJsonObject> items = co_await request;
  OrderedMap<QString> notes;
  for (const QJsonObject& item : items) {
    const QString user = json::text(item.value(QStringLiteral("user")));
    if (user.isEmpty()) continue;
    notes.insert(user, json::text(item.value(QStringLiteral("note"))));
  }
  co_return notes;
}

QCoro::Task<int> ProfileRemoteDataSource::setNote(QString username, QString note) {
  QJsonObject body;
  body.insert(QStringLiteral("user"), username);
  body.insert(QStringLiteral("note"), note);
  auto client = client_;
  try {
    co_return co_await dioPostStatus(*client, QStringLiteral("/notes"), body);
  } catch (const TransportError&) {
    co_return 0;
  }
}

QCoro::Task<OrderedMap<QString>> ProfileRemoteDataSource::getGuildFolders() {
  auto client = client_;
  QCoro::Task<QList<QJsonObject>> request =
      dioGetList(*client, QStringLiteral("/guilds/folders"), QStringLiteral("folders"));
  const QList<QJsonObject> items = co_await request;
  OrderedMap<QString> folders;
  for (const QJsonObject& item : items) {
    const QString name = json::text(item.value(QStringLiteral("name")));
    if (name.isEmpty()) continue;
    for (const QJsonValue& guild : json::array(item.value(QStringLiteral("guilds")))) {
      const QString id = json::text(guild);
      folders.remove(id);
      folders.insert(id, name);
    }
  }
  co_return folders;
}

QJsonObject ProfileRemoteDataSource::guildFoldersBody(const OrderedMap<QString>& folders) {
  QStringList names;
  QHash<QString, QJsonArray> guilds;
  for (const QString& id : folders.keys()) {
    const QString name = folders.value(id, QString());
    if (name.trimmed().isEmpty()) continue;
    if (!guilds.contains(name)) names.append(name);
    guilds[name].append(id);
  }
  QJsonArray list;
  for (const QString& name : names) {
    list.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("guilds"), guilds.value(name)}});
  }
  return QJsonObject{{QStringLiteral("folders"), list}};
}

QCoro::Task<> ProfileRemoteDataSource::setGuildFolders(OrderedMap<QString> folders) {
  const QJsonObject body = guildFoldersBody(folders);
  auto client = client_;
  try {
    co_await client->postJson(QStringLiteral("/guilds/folders"), body);
  } catch (const TransportError&) {
  }
}

}  // namespace tavrune
