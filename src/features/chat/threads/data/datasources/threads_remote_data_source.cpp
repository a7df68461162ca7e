#include "features/chat/threads/data/datasources/threads_remote_data_source.h"

#include "core/network/query_encoding.h"
#include "core/network/shared_client_requests.h"

#include <QJsonArray>

namespace tavrune {

namespace {

QCoro::Task<QList<ThreadSummary>> threadSummaries(std::shared_ptr<HttpClient> client, QUrlQuery query) {
  const QList<QJsonObject> items =
      co_await dioGetList(client, QStringLiteral("/threads"), QStringLiteral("threads"), query);
  QList<ThreadSummary> list;
  list.reserve(items.size());
  for (const QJsonObject& item : items) list.append(ThreadSummary::fromJson(item));
  co_return list;
}

}  // namespace

ThreadsRemoteDataSource::ThreadsRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

QCoro::Task<QList<ThreadSummary>> ThreadsRemoteDataSource::getThreads(QString channelId) {
  return threadSummaries(client_, encodedQuery({{QStringLiteral("channel"), channelId}}));
}

QCoro::Task<PostJsonResult> ThreadsRemoteDataSource::createThread(QString channelId, QString title, QString body) {
  return dioPostJson(client_, QStringLiteral("/threads/create"),
                     {{"channel", channelId}, {"title", title}, {"body", body}});
}

QCoro::Task<int> ThreadsRemoteDataSource::archiveThread(QString threadId, bool archived) {
  return dioPostStatus(client_, QStringLiteral("/threads/archive"), {{"thread", threadId}, {"archived", archived}});
}

QCoro::Task<QList<QJsonObject>> ThreadsRemoteDataSource::getThreadMessages(QString threadId) {
  return dioGetList(client_, QStringLiteral("/threads/messages"), QStringLiteral("messages"),
                    encodedQuery({{QStringLiteral("thread"), threadId}}));
}

QCoro::Task<int> ThreadsRemoteDataSource::sendThreadMessage(QJsonObject body) {
  return dioPostStatus(client_, QStringLiteral("/threads/send"), std::move(body));
}

QCoro::Task<QJsonObject> ThreadsRemoteDataSource::getForumPosts(QString channelId, QString sort,
                                                                std::optional<QString> tagId) {
  QUrlQuery q = encodedQuery({{QStringLiteral("channel"), channelId}, {QStringLiteral("sort"), sort}});
  if (tagId) addEncodedItem(q, QStringLiteral("tag"), *tagId);
  return dioGetMap(client_, QStringLiteral("/forum/posts"), q);
}

QCoro::Task<PostJsonResult> ThreadsRemoteDataSource::createForumPost(QJsonObject body) {
  return dioPostJson(client_, QStringLiteral("/forum/posts/create"), std::move(body));
}

QCoro::Task<int> ThreadsRemoteDataSource::pinPost(QString threadId, bool pinned) {
  return dioPostStatus(client_, QStringLiteral("/forum/posts/pin"), {{"thread", threadId}, {"pinned", pinned}});
}

QCoro::Task<int> ThreadsRemoteDataSource::setPostTags(QString threadId, QStringList tagIds) {
  return dioPostStatus(client_, QStringLiteral("/forum/posts/tags"),
                       {{"thread", threadId}, {"tags", QJsonArray::fromStringList(tagIds)}});
}

QCoro::Task<int> ThreadsRemoteDataSource::createTag(QString channelId, QString name, QString emoji) {
  return dioPostStatus(client_, QStringLiteral("/channels/forum/tags/create"),
                       {{"channel", channelId}, {"name", name}, {"emoji", emoji}});
}

QCoro::Task<int> ThreadsRemoteDataSource::deleteTag(QString tagId) {
  return dioPostStatus(client_, QStringLiteral("/channels/forum/tags/delete"), {{"tag", tagId}});
}

QCoro::Task<int> ThreadsRemoteDataSource::report(QString reportedUsername, QString category, QString description) {
  return dioPostStatus(client_, QStringLiteral("/reports"),
                       {{"reportedUsername", reportedUsername}, {"category", category}, {"description", description}});
}

}  // namespace tavrune
