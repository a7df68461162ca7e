#pragma once

#include "core/network/read_list.h"
#include "features/store/quests/domain/entities/quests_reads.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// GET "/quests" (throws ServerException / NetworkException) and POST
// "/quests/claim" (every status answered; a time-out is 408).
class QuestsRemoteDataSource {
 public:
  explicit QuestsRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

  QCoro::Task<QuestBoard> getQuests();
  QCoro::Task<PostJsonResult> claim(QString questId);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
