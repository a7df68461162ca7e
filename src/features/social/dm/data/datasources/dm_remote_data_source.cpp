#include "features/social/dm/data/datasources/dm_remote_data_source.h"

#include "core/json/json_read.h"
#include "core/network/http_client.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tavrune {

namespace {

// The bare JSON list of an inbox reply: objects only, in order; an empty or
// null body is an empty list; anything else is not an inbox.
QCoro::Task<QList<QJsonObject>> getInboxList(std::shared_ptr<HttpClient> client, QString path) {
  const HttpResponse r = co_await getOrThrowNetwork(*client, path);
  throwUnlessOk(r);
  const QByteArray text = r.body.trimmed();
  if (text.isEmpty() || text == "null") co_return QList<QJsonObject>{};
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(r.body, &error);
  if (error.error != QJsonParseError::NoError) throw JsonTypeError("inbox reply is not JSON");
  if (doc.isNull()) co_return QList<QJsonObject>{};
  if (!doc.isArray()) throw JsonTypeError("inbox reply is not a list");
  co_return json::objects(doc.array());
}

}  // namespace

QCoro::Task<QList<DmConversationModel>> DmRemoteDataSource::getConversations() {
  const QList<QJsonObject> items = co_await getInboxList(client_, QStringLiteral("/dm/conversations"));
  QList<DmConversationModel> out;
  for (const QJsonObject& item : items) out.append(DmConversationModel::fromJson(item));
  co_return out;
}

QCoro::Task<QList<GroupDm>> DmRemoteDataSource::getGroups() {
  const QList<QJsonObject> items = co_await getInboxList(client_, QStringLiteral("/dm/groups"));
  QList<GroupDm> out;
  for (const QJsonObject& item : items) out.append(GroupDm::fromJson(item));
  co_return out;
}

QCoro::Task<PostJsonResult> DmRemoteDataSource::createGroup(QString name, QStringList members) {
  QJsonObject body;
  body.insert(QStringLiteral("name"), name);
  body.insert(QStringLiteral("members"), QJsonArray::fromStringList(members));
  auto client = client_;
  co_return co_await dioPostJson(*client, QStringLiteral("/dm/groups/create"), body);
}

QCoro::Task<int> DmRemoteDataSource::renameGroup(QString groupId, QString name) {
  QJsonObject body;
  body.insert(QStringLiteral("group"), groupId);
  body.insert(QStringLiteral("name"), name);
  auto client = client_;
  co_return co_await dioPostStatus(*client, QStringLiteral("/dm/groups/rename"), body);
}

QCoro::Task<int> DmRemoteDataSource::addToGroup(QString groupId, QString username) {
  QJsonObject body;
  body.insert(QStringLiteral("group"), groupId);
  body.insert(QStringLiteral("username"), username);
  auto client = client_;
  co_return co_await dioPostStatus(*client, QStringLiteral("/dm/groups/add"), body);
}

QCoro::Task<int> DmRemoteDataSource::leaveGroup(QString groupId) {
  QJsonObject body;
  body.insert(QStringLiteral("group"), groupId);
  auto client = client_;
  co_return co_await dioPostStatus(*client, QStringLiteral("/dm/groups/leave"), body);
}

}  // namespace tavrune
