#pragma once

#include "core/network/read_list.h"
#include "features/store/seasonpass/domain/entities/season_pass.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// GET "/season" (a status outside 2xx throws ServerException, no reply
// NetworkException) and POST "/season/claim" (every status answered; a
// time-out is 408).
class SeasonPassRemoteDataSource {
 public:
  explicit SeasonPassRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

  QCoro::Task<SeasonPass> getSeason();
  QCoro::Task<PostJsonResult> claim(qint64 tier);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
