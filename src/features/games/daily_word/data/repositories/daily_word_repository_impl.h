/*
 * Stands between the daily word's use cases and its remote source, sharing ownership of that
 * source so that it lives at least as long as the repository.
 */
#pragma once

#include "features/games/daily_word/domain/repositories/daily_word_repository.h"

#include <memory>

namespace tavrune {

// A forward declaration is enough, because std::shared_ptr can hold an incomplete type.
class DailyWordRemoteDataSource;

class DailyWordRepositoryImpl final : public DailyWordRepository {
 public:
  explicit DailyWordRepositoryImpl(std::shared_ptr<DailyWordRemoteDataSource> remote) : remote_(std::move(remote)) {}

  QCoro::Task<Result<DailyWordStatus>> getDaily() override;
  QCoro::Task<Result<int>> submitResult(SubmitDailyWordParams params) override;

 private:
  std::shared_ptr<DailyWordRemoteDataSource> remote_;
};

}  // namespace tavrune
