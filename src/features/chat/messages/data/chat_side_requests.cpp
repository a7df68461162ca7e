#include "features/chat/messages/data/chat_side_requests.h"

#include "core/chat_source/chat_remote_data_source.h"
#include "core/di/provider_container.h"
#include "core/json/json_read.h"
#include "core/network/http_client.h"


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

QCoro::Task<QString> fetchAiProvider() {
  const auto net = chatSideNet();
  const PostJsonResult reply = co_await net->getJson(QStringLiteral("/ai/key"));
  if (reply.status < 200 || reply.status >= 300) co_return QString();
  co_return json::text(reply.json.value(QLatin1StringView("provider")));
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
