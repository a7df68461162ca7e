#pragma once

#include "features/games/daily_word/domain/entities/daily_word_status.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// GET and POST "/word/daily". Throws ServerException / NetworkException.
class DailyWordRemoteDataSource final {
 public:
  explicit DailyWordRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

  QCoro::Task<DailyWordStatus> getDaily();
  // {"guesses", "solved"}: the streak the service counts after it.
  QCoro::Task<int> submitResult(int guesses, bool solved);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
