#include "features/store/quests/data/datasources/quests_remote_data_source.h"

#include "core/network/shared_client_requests.h"

namespace tavrune {

QCoro::Task<QuestBoard> QuestsRemoteDataSource::getQuests() {
  QCoro::Task<QJsonObject> request = dioGetMap(client_, QStringLiteral("/quests"));
  const QJsonObject reply = co_await request;
  co_return QuestBoard::fromJson(reply);
}

QCoro::Task<PostJsonResult> QuestsRemoteDataSource::claim(QString questId) {
  return dioPostJson(client_, QStringLiteral("/quests/claim"), QJsonObject{{QStringLiteral("id"), questId}});
}

}  // namespace tavrune
