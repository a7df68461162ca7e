#include "features/chat/messages/data/datasources/polls_remote_data_source.h"

#include "core/network/query_encoding.h"
#include "core/network/shared_client_requests.h"

#include <optional>

namespace tavrune {

namespace {

QUrlQuery pollQuery(qint64 pollId, std::optional<qint64> optionId = std::nullopt) {
  QUrlQuery q;
  addEncodedItem(q, QStringLiteral("poll"), QString::number(pollId));
  if (optionId) addEncodedItem(q, QStringLiteral("option"), QString::number(*optionId));
  return q;
}

}  // namespace

PollsRemoteDataSource::PollsRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

QCoro::Task<QJsonObject> PollsRemoteDataSource::getPoll(qint64 pollId) {
  return dioGetMap(client_, QStringLiteral("/polls/get"), pollQuery(pollId));
}

QCoro::Task<PostJsonResult> PollsRemoteDataSource::votePoll(qint64 pollId, qint64 optionId) {
  return dioPostJson(client_, QStringLiteral("/polls/vote"),
                     {{"poll", QJsonValue(pollId)}, {"option", QJsonValue(optionId)}});
}

QCoro::Task<QStringList> PollsRemoteDataSource::pollVoters(qint64 pollId, qint64 optionId) {
  return dioGetStringList(client_, QStringLiteral("/polls/voters"), QStringLiteral("voters"),
                          pollQuery(pollId, optionId));
}

QCoro::Task<PostJsonResult> PollsRemoteDataSource::closePoll(qint64 pollId) {
  return dioPostJson(client_, QStringLiteral("/polls/close"), {{"poll", QJsonValue(pollId)}});
}

}  // namespace tavrune
