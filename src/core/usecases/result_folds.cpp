/*
 * Waits for a task and replaces a failed result with a neutral value, dropping the failure's
 * details. An exception thrown by the task itself still passes through.
 */
#include "core/usecases/result_folds.h"

namespace tavrune {

QCoro::Task<int> takeStatusOrZero(QCoro::Task<Result<int>> task) {
  const Result<int> r = co_await std::move(task);
  co_return r.isRight() ? r.value() : 0;
}

QCoro::Task<PostJsonResult> takeRecordOrEmpty(QCoro::Task<Result<PostJsonResult>> task) {
  const Result<PostJsonResult> r = co_await std::move(task);
  if (r.isLeft()) co_return PostJsonResult{};
  co_return r.value();
}

}  // namespace tavrune
