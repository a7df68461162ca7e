#include "features/chat/messages/data/chat_side_requests.h"

#include "core/chat_source/chat_remote_data_source.h"
#include "core/di/provider_container.h"
#include "core/json/json_read.h"
#include "core/network/http_client.h"
#include "core/network/query_encoding.h"

#include <QJsonArray>

namespace tavrune {

namespace {

std::shared_ptr<ChatRemoteDataSource> chatSideNet() { return appContainer().read(chatRemoteDataSourceProvider); }

// A transport failure other than a time-out reads as status 0.
QCoro::Task<PostJsonResult> postJsonOrZero(QString path, QJsonObject body) {
  const auto net = chatSideNet();
  try {
    PostJsonResult reply = co_await net->postJson(path, body);
    co_return reply;
  } catch (const TransportError&) {
    co_return PostJsonResult{};
  }
}

}  // namespace

QCoro::Task<std::optional<QJsonObject>> fetchAssistantStatus(QString channelId) {
  const auto net = chatSideNet();
  const QUrlQuery query = encodedQuery({{QStringLiteral("channel"), channelId}});
  const PostJsonResult reply = co_await net->getJson(QStringLiteral("/ai/assistant/status"), query);
  if (reply.status != 200) co_return std::nullopt;
  co_return reply.json;
}

QCoro::Task<std::optional<QString>> askAssistant(QString channelId, QString question) {
  const QJsonObject body{{QStringLiteral("channel"), channelId}, {QStringLiteral("text"), question}};
  const PostJsonResult reply = co_await postJsonOrZero(QStringLiteral("/ai/assistant/ask"), body);
  if (reply.status >= 200 && reply.status < 300) co_return std::nullopt;
  const QString code = json::text(reply.json.value(QLatin1StringView("error")));
  if (code.isEmpty()) co_return QStringLiteral("error");
  co_return code;
}

QCoro::Task<std::optional<QString>> summonAssistant(QString channelId, QString scope, bool speech) {
  QJsonObject body{{QStringLiteral("channel"), channelId}};
  if (!scope.isEmpty()) body.insert(QStringLiteral("scope"), scope);
  if (speech) body.insert(QStringLiteral("speech"), true);
  const PostJsonResult reply = co_await postJsonOrZero(QStringLiteral("/ai/assistant/summon"), body);
  if (reply.status >= 200 && reply.status < 300) co_return std::nullopt;
  const QString code = json::text(reply.json.value(QLatin1StringView("error")));
  if (code.isEmpty()) co_return QStringLiteral("error");
  co_return code;
}

QCoro::Task<std::optional<QString>> dismissAssistant(QString channelId) {
  const QJsonObject body{{QStringLiteral("channel"), channelId}};
  const PostJsonResult reply = co_await postJsonOrZero(QStringLiteral("/ai/assistant/dismiss"), body);
  if (reply.status >= 200 && reply.status < 300) co_return std::nullopt;
  const QString code = json::text(reply.json.value(QLatin1StringView("error")));
  if (code.isEmpty()) co_return QStringLiteral("error");
  co_return code;
}

QCoro::Task<QString> fetchAiProvider() {
  const auto net = chatSideNet();
  const PostJsonResult reply = co_await net->getJson(QStringLiteral("/ai/key"));
  if (reply.status < 200 || reply.status >= 300) co_return QString();
  co_return json::text(reply.json.value(QLatin1StringView("provider")));
}

QCoro::Task<CatchUpReply> requestCatchUp(QList<CatchUpTurn> turns) {
  QJsonArray items;
  for (const CatchUpTurn& turn : turns) {
    items.append(QJsonObject{{QStringLiteral("u"), turn.user}, {QStringLiteral("t"), turn.text}});
  }
  const QJsonObject body{{QStringLiteral("turns"), items}};
  const auto net = chatSideNet();
  CatchUpReply out;
  PostJsonResult reply;
  try {
    QCoro::Task<PostJsonResult> posting = net->postJson(QStringLiteral("/ai/catchup"), body);
    reply = co_await std::move(posting);
  } catch (const TransportError& e) {
    out.error = e.message();
    if (out.error.isEmpty()) out.error = QStringLiteral("Network error");
    co_return out;
  }
  if (reply.status < 200 || reply.status >= 300) {
    const QString code = json::text(reply.json.value(QLatin1StringView("error")));
    out.error = code;
    if (out.error.isEmpty()) out.error = QStringLiteral("request failed");
    co_return out;
  }
  out.ok = true;
  out.redacted = static_cast<int>(json::numberInt(reply.json.value(QLatin1StringView("redacted")), 0));
  out.summary = json::text(reply.json.value(QLatin1StringView("summary")));
  co_return out;
}

TranslationReply translationOutcome(int status, const QJsonObject& body) {
  if (status >= 200 && status < 300) return TranslationReply{json::text(body.value(QLatin1StringView("text"))), QString()};
  if (status == 503) return TranslationReply{QString(), QStringLiteral("tr_unavailable")};
  return TranslationReply{QString(), QStringLiteral("tr_failed")};
}

QCoro::Task<TranslationReply> requestTranslation(QString text, QString to) {
  const QJsonObject body{{QStringLiteral("text"), text}, {QStringLiteral("to"), to}};
  const PostJsonResult reply = co_await postJsonOrZero(QStringLiteral("/translate"), body);
  co_return translationOutcome(reply.status, reply.json);
}

}  // namespace tavrune
