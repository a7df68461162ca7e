#include "features/chat/message_ops/data/datasources/message_ops_remote_data_source.h"

#include "core/network/http_client.h"
#include "core/network/post_or_throw.h"
#include "core/network/query_encoding.h"
#include "core/network/read_list.h"

namespace tavrune {

namespace {

// Each helper holds the client in its own frame, so releasing the data source
// while a request is out leaves nothing dangling.
QCoro::Task<QList<QJsonObject>> messageOpsMapList(std::shared_ptr<HttpClient> client, QString path, QString key,
                                                  QUrlQuery query) {
  QCoro::Task<QList<QJsonObject>> task = dioGetList(*client, path, key, query);
  co_return co_await std::move(task);
}

QCoro::Task<QStringList> messageOpsTextList(std::shared_ptr<HttpClient> client, QString path, QString key,
                                            QUrlQuery query) {
  QCoro::Task<QStringList> task = dioGetStringList(*client, path, key, query);
  co_return co_await std::move(task);
}

QCoro::Task<int> messageOpsStatus(std::shared_ptr<HttpClient> client, QString path, QJsonObject body) {
  QCoro::Task<int> task = dioPostStatus(*client, path, body);
  co_return co_await std::move(task);
}

}  // namespace

MessageOpsRemoteDataSource::MessageOpsRemoteDataSource(std::shared_ptr<HttpClient> client)
    : client_(std::move(client)) {}

QCoro::Task<QList<QJsonObject>> MessageOpsRemoteDataSource::search(QString guildId, QString query) {
  return messageOpsMapList(client_, QStringLiteral("/messages/search"), QStringLiteral("messages"),
                           encodedQuery({{QStringLiteral("guild"), guildId}, {QStringLiteral("q"), query}}));
}

QCoro::Task<QList<QJsonObject>> MessageOpsRemoteDataSource::searchDMs(QString query) {
  return messageOpsMapList(client_, QStringLiteral("/messages/search"), QStringLiteral("messages"),
                           encodedQuery({{QStringLiteral("scope"), QStringLiteral("dm")}, {QStringLiteral("q"), query}}));
}

QCoro::Task<Unit> MessageOpsRemoteDataSource::schedule(QString channelId, QString text, QString sendAt) {
  // sendAt goes out exactly as the page built it (UTC, milliseconds, "Z").
  return postOrThrow(client_, QStringLiteral("/messages/schedule"),
                     {{"channel", channelId}, {"text", text}, {"sendAt", sendAt}});
}

QCoro::Task<QList<QJsonObject>> MessageOpsRemoteDataSource::getScheduled(QString channelId) {
  return messageOpsMapList(client_, QStringLiteral("/messages/scheduled"), QStringLiteral("scheduled"),
                           encodedQuery({{QStringLiteral("channel"), channelId}}));
}

QCoro::Task<Unit> MessageOpsRemoteDataSource::cancelSchedule(qint64 scheduleId) {
  return postOrThrow(client_, QStringLiteral("/messages/schedule/cancel"), {{"id", scheduleId}});
}

QCoro::Task<Unit> MessageOpsRemoteDataSource::forward(qint64 messageId, QString targetChannelId) {
  return postOrThrow(client_, QStringLiteral("/messages/forward"),
                     {{"messageId", messageId}, {"channel", targetChannelId}});
}

QCoro::Task<QStringList> MessageOpsRemoteDataSource::getReactors(qint64 messageId, QString emoji) {
  return messageOpsTextList(client_, QStringLiteral("/messages/reactors"), QStringLiteral("users"),
                            encodedQuery({{QStringLiteral("messageId"), QString::number(messageId)},
                                          {QStringLiteral("emoji"), emoji}}));
}

QCoro::Task<Unit> MessageOpsRemoteDataSource::purge(QString channelId, int count) {
  return postOrThrow(client_, QStringLiteral("/messages/purge"), {{"channel", channelId}, {"count", count}});
}

QCoro::Task<int> MessageOpsRemoteDataSource::react(qint64 messageId, QString emoji) {
  return messageOpsStatus(client_, QStringLiteral("/messages/react"), {{"messageId", messageId}, {"emoji", emoji}});
}

QCoro::Task<int> MessageOpsRemoteDataSource::edit(qint64 messageId, QString text) {
  return messageOpsStatus(client_, QStringLiteral("/messages/edit"), {{"messageId", messageId}, {"text", text}});
}

QCoro::Task<int> MessageOpsRemoteDataSource::deleteMessage(qint64 messageId) {
  return messageOpsStatus(client_, QStringLiteral("/messages/delete"), {{"messageId", messageId}});
}

}  // namespace tavrune
