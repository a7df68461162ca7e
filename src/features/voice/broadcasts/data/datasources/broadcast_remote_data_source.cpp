/*
 * Sends the broadcast requests over a shared HttpClient, one method per endpoint. The POST methods
 * build a JSON body and hand it to dioPostJson, or to dioPostStatus where only the status number
 * is returned. The two list reads build a query instead and go through getJson, which turns a
 * TransportError into an empty result.
 */
#include "features/voice/broadcasts/data/datasources/broadcast_remote_data_source.h"

#include "core/json/json_read.h"
#include "core/network/http_client.h"
#include "core/network/query_encoding.h"
#include "core/network/shared_client_requests.h"

namespace tavrune {

namespace {

QUrlQuery broadcastQuery(const QString& key, const QString& value) {
  QUrlQuery q;
  addEncodedItem(q, key, value);
  return q;
}

}  // namespace

BroadcastRemoteDataSource::BroadcastRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

// Not a coroutine: the body is built at the call and the helper's task goes straight to the
// caller. The other POST methods work the same way.
QCoro::Task<PostJsonResult> BroadcastRemoteDataSource::start(QString guildId, QString title) {
  return dioPostJson(client_, QStringLiteral("/broadcast/start"), {{"title", title}, {"guildId", guildId}});
}

// The body is empty, so it does not say which broadcast is meant; the same holds for stop().
QCoro::Task<PostJsonResult> BroadcastRemoteDataSource::heartbeat() {
  return dioPostJson(client_, QStringLiteral("/broadcast/heartbeat"), QJsonObject{});
}

QCoro::Task<int> BroadcastRemoteDataSource::stop() {
  return dioPostStatus(client_, QStringLiteral("/broadcast/stop"), QJsonObject{});
}

QCoro::Task<PostJsonResult> BroadcastRemoteDataSource::obs(QString guildId, QString inputType, QString title) {
  return dioPostJson(client_, QStringLiteral("/broadcast/obs"),
                     {{"title", title}, {"guildId", guildId}, {"inputType", inputType}});
}

QCoro::Task<PostJsonResult> BroadcastRemoteDataSource::watch(QString streamer) {
  return dioPostJson(client_, QStringLiteral("/broadcast/watch"), {{"streamer", streamer}});
}

QCoro::Task<PostJsonResult> BroadcastRemoteDataSource::watchHeartbeat(QString streamer) {
  return dioPostJson(client_, QStringLiteral("/broadcast/watch/heartbeat"), {{"streamer", streamer}});
}

QCoro::Task<int> BroadcastRemoteDataSource::watchLeave(QString streamer) {
  return dioPostStatus(client_, QStringLiteral("/broadcast/watch/leave"), {{"streamer", streamer}});
}

QCoro::Task<int> BroadcastRemoteDataSource::chat(QString streamer, QString text) {
  return dioPostStatus(client_, QStringLiteral("/broadcast/chat"), {{"streamer", streamer}, {"text", text}});
}

QCoro::Task<PostJsonResult> BroadcastRemoteDataSource::cdn(bool save) {
  return dioPostJson(client_, QStringLiteral("/broadcast/cdn"), {{"save", save}});
}

// The clip length is fixed at 30 seconds here, and callers cannot choose another.
QCoro::Task<PostJsonResult> BroadcastRemoteDataSource::clip() {
  return dioPostJson(client_, QStringLiteral("/broadcast/clip"), {{"seconds", 30}});
}

QCoro::Task<PostJsonResult> BroadcastRemoteDataSource::liveList(QString guildId) {
  return getJson(QStringLiteral("/broadcast/live"), broadcastQuery(QStringLiteral("guildId"), guildId));
}

QCoro::Task<PostJsonResult> BroadcastRemoteDataSource::vods(QString streamer) {
  return getJson(QStringLiteral("/broadcast/vods"), broadcastQuery(QStringLiteral("streamer"), streamer));
}

QCoro::Task<int> BroadcastRemoteDataSource::vodDelete(QString id) {
  return dioPostStatus(client_, QStringLiteral("/broadcast/vod/delete"), {{"id", id}});
}

// Path and query are taken by value because the coroutine suspends: references to the caller's
// temporaries could be dead by the time it resumes.
QCoro::Task<PostJsonResult> BroadcastRemoteDataSource::getJson(QString path, QUrlQuery query) {
  // The frame keeps the client alive even if the provider lets go meanwhile.
  const std::shared_ptr<HttpClient> client = client_;
  HttpResponse reply;
  // Only TransportError is caught. Any other exception travels through the task to whoever awaits
  // it.
  try {
    reply = co_await client->get(path, query);
  } catch (const TransportError&) {
    co_return PostJsonResult{};
  }
  // A body that is no JSON object becomes {} but keeps its status, so an HTML error page with 502
  // gives ({}, 502). Callers can tell that from the status 0 of a request that got no answer.
  co_return PostJsonResult{json::parseObject(reply.body).value_or(QJsonObject{}), reply.status};
}

}  // namespace tavrune
