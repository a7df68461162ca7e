#pragma once

#include "features/games/daily_word/domain/entities/daily_word_status.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// GET and POST "/word/daily". Throws ServerException / NetworkException.
class DailyWordRemoteDataSource {
 public:
  virtual ~DailyWordRemoteDataSource() = default;
  virtual QCoro::Task<DailyWordStatus> getDaily() = 0;
  // {"guesses", "solved"}: the streak the service counts after it.
  virtual QCoro::Task<int> submitResult(int guesses, bool solved) = 0;
};

class DailyWordRemoteDataSourceImpl final : public DailyWordRemoteDataSource {
 public:
  explicit DailyWordRemoteDataSourceImpl(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

  QCoro::Task<DailyWordStatus> getDaily() override;
  QCoro::Task<int> submitResult(int guesses, bool solved) override;

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
