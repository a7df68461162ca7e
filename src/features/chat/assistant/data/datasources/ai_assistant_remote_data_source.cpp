/*
 * Turns the assistant, catch-up, opt-out and caption calls into HTTP requests and their JSON
 * replies into plain values. Each public method builds its path and body, awaits get or post, and
 * picks fields from the object that comes back. Those two helpers share one error path: transport
 * errors go through throwNetwork and bad statuses through readReply, so the public methods see
 * only successful replies.
 */
#include "features/chat/assistant/data/datasources/ai_assistant_remote_data_source.h"

#include "core/error/exceptions.h"
#include "core/json/json_read.h"
#include "core/network/http_client.h"
#include "core/network/query_encoding.h"
#include "core/network/read_list.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tavrune {

namespace {

// 2xx gives the body (an empty object when it is no object); any other
// status throws with the body's "error" text, or "request failed".
QJsonObject readReply(const HttpResponse& response) {
  // A body that is not valid JSON, or is an array, becomes an empty object instead of an error. A
  // 204 without a body therefore succeeds, and a 502 with an HTML page throws "request failed".
  const QJsonObject body = QJsonDocument::fromJson(response.body).object();
  if (response.status >= 200 && response.status < 300) return body;
  const QJsonValue error = body.value(QLatin1StringView("error"));
  const QString message = error.isString() && !error.toString().isEmpty() ? error.toString()
                                                                          : QStringLiteral("request failed");
  throw ServerException(message, response.status);
}

}  // namespace

AiAssistantRemoteDataSource::AiAssistantRemoteDataSource(std::shared_ptr<HttpClient> client)
    : client_(std::move(client)) {}

// The client is copied into the coroutine frame before the first suspension, and no member is
// touched after it. The request can therefore finish even when this object has been released
// meanwhile.
QCoro::Task<QJsonObject> AiAssistantRemoteDataSource::get(QString path, QUrlQuery query) {
  const std::shared_ptr<HttpClient> client = client_;
  HttpResponse response;
  try {
    response = co_await client->get(path, query);
  } catch (const TransportError& e) {
    // This must leave by throwing: response is still default-constructed here, and readReply would
    // take it for a real reply.
    throwNetwork(e);
  }
  co_return readReply(response);
}

// Holds the client in its own frame for the same reason as get.
QCoro::Task<QJsonObject> AiAssistantRemoteDataSource::post(QString path, QJsonObject body) {
  const std::shared_ptr<HttpClient> client = client_;
  HttpResponse response;
  try {
    response = co_await client->postJson(path, body);
  } catch (const TransportError& e) {
    throwNetwork(e);
  }
  co_return readReply(response);
}

// Paths, queries and bodies are locals before each co_await: the compiler
// refuses string literals built inside an awaited call's arguments.

QCoro::Task<ChannelAssistant> AiAssistantRemoteDataSource::status(QString channelId) {
  const QString path = QStringLiteral("/ai/assistant/status");
  const QUrlQuery query = encodedQuery({{QStringLiteral("channel"), channelId}});
  const QJsonObject reply = co_await get(path, query);
  co_return ChannelAssistant::fromJson(reply);
}

// For channel "c1" with an empty scope and no speech the body is just {"channel":"c1"}. The reply
// is read with the same fromJson as in status, so the caller needs no second request to learn the
// new state.
QCoro::Task<ChannelAssistant> AiAssistantRemoteDataSource::summon(QString channelId, QString scope, bool speech) {
  const QString path = QStringLiteral("/ai/assistant/summon");
  QJsonObject body{{QStringLiteral("channel"), channelId}};
  if (!scope.isEmpty()) body.insert(QStringLiteral("scope"), scope);
  if (speech) body.insert(QStringLiteral("speech"), true);
  const QJsonObject reply = co_await post(path, body);
  co_return ChannelAssistant::fromJson(reply);
}

// The reply's content is dropped; a refusal still reaches the caller as the exception thrown in
// post.
QCoro::Task<> AiAssistantRemoteDataSource::dismiss(QString channelId) {
  const QString path = QStringLiteral("/ai/assistant/dismiss");
  const QJsonObject body{{QStringLiteral("channel"), channelId}};
  co_await post(path, body);
}

// Completing means only that the service accepted the question. No answer text is taken from the
// reply.
QCoro::Task<> AiAssistantRemoteDataSource::ask(QString channelId, QString question) {
  const QString path = QStringLiteral("/ai/assistant/ask");
  const QJsonObject body{{QStringLiteral("channel"), channelId}, {QStringLiteral("text"), question}};
  co_await post(path, body);
}

// Each turn is sent as an object with the short keys "u" and "t". An empty list is not filtered
// out and still makes a request. For the count, 2.9 gives 2, and a missing or non-numeric value
// gives 0.
QCoro::Task<CatchUpResult> AiAssistantRemoteDataSource::catchUp(QList<CatchUpTurn> turns) {
  QJsonArray items;
  for (const CatchUpTurn& turn : turns) {
    items.append(QJsonObject{{QStringLiteral("u"), turn.user}, {QStringLiteral("t"), turn.text}});
  }
  const QString path = QStringLiteral("/ai/catchup");
  const QJsonObject body{{QStringLiteral("turns"), items}};
  const QJsonObject reply = co_await post(path, body);
  CatchUpResult out;
  out.summary = json::text(reply.value(QLatin1StringView("summary")));
  // A fraction is cut off, not rounded.
  out.redacted = static_cast<int>(reply.value(QLatin1StringView("redacted")).toDouble(0));
  co_return out;
}

QCoro::Task<bool> AiAssistantRemoteDataSource::summaryOptOut() {
  const QString path = QStringLiteral("/ai/catchup/optout");
  const QJsonObject reply = co_await get(path);
  co_return json::isTrue(reply.value(QLatin1StringView("optOut")));
}

// The answer is read from the reply, not echoed from the argument, so it can differ from what was
// asked for.
QCoro::Task<bool> AiAssistantRemoteDataSource::setSummaryOptOut(bool optOut) {
  const QString path = QStringLiteral("/ai/catchup/optout");
  const QJsonObject body{{QStringLiteral("optOut"), optOut}};
  const QJsonObject reply = co_await post(path, body);
  co_return json::isTrue(reply.value(QLatin1StringView("optOut")));
}

QCoro::Task<bool> AiAssistantRemoteDataSource::transcribeOptOut() {
  const QString path = QStringLiteral("/ai/assistant/consent");
  const QJsonObject reply = co_await get(path);
  co_return json::isTrue(reply.value(QLatin1StringView("transcribeOptOut")));
}

// The key names differ by direction: the request says "optOut", while the reply is read from
// "transcribeOptOut". Using one name for both would break the other side.
QCoro::Task<bool> AiAssistantRemoteDataSource::setTranscribeOptOut(bool optOut) {
  const QString path = QStringLiteral("/ai/assistant/consent");
  const QJsonObject body{{QStringLiteral("optOut"), optOut}};
  const QJsonObject reply = co_await post(path, body);
  co_return json::isTrue(reply.value(QLatin1StringView("transcribeOptOut")));
}

// The switch and language sit inside a nested "captions" object, but the refusal flag is at the
// top level. A reply of {"transcribeRefused":true} leaves captions off with an empty language and
// still reports the refusal.
QCoro::Task<CaptionSettings> AiAssistantRemoteDataSource::captionSettings() {
  const QString path = QStringLiteral("/voice/captions");
  const QJsonObject reply = co_await get(path);
  CaptionSettings out;
  const QJsonValue captions = reply.value(QLatin1StringView("captions"));
  if (captions.isObject()) {
    out.enabled = json::isTrue(captions.toObject().value(QLatin1StringView("enabled")));
    out.lang = json::text(captions.toObject().value(QLatin1StringView("lang")));
  }
  out.transcribeRefused = json::isTrue(reply.value(QLatin1StringView("transcribeRefused")));
  co_return out;
}

// Both values are sent on each call, even an empty language, so a caller changing one has to
// supply the other as well.
QCoro::Task<> AiAssistantRemoteDataSource::setCaptionSettings(bool enabled, QString lang) {
  const QString path = QStringLiteral("/voice/captions");
  const QJsonObject body{{QStringLiteral("enabled"), enabled}, {QStringLiteral("lang"), lang}};
  co_await post(path, body);
}

}  // namespace tavrune
