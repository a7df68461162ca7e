/*
 * Lets the use cases ask for the day and send a result without knowing the source; both calls are
 * asynchronous and yield a Result.
 */
#pragma once

#include "core/error/result.h"
#include "features/games/daily_word/domain/entities/daily_word_status.h"

#include <qcoro/qcorotask.h>

namespace tavrune {

class DailyWordRepository {
 public:
  virtual ~DailyWordRepository() = default;
  virtual QCoro::Task<Result<DailyWordStatus>> getDaily() = 0;
  virtual QCoro::Task<Result<int>> submitResult(SubmitDailyWordParams params) = 0;
};

}  // namespace tavrune
