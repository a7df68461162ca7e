#pragma once

#include "core/error/result.h"
#include "core/network/read_list.h"

#include <qcoro/qcorotask.h>

#include <utility>

namespace tavrune {

// How a controller hands a use case's result to its page. Free functions over
// the running task, so nothing of the controller is touched after the wait.

// Reads: the value, or the failure thrown to the caller.
template <typename T>
QCoro::Task<T> takeValueOrThrow(QCoro::Task<Result<T>> task) {
  Result<T> r = co_await std::move(task);
  if (r.isLeft()) throw r.failure();
  co_return std::move(r.value());
}

// Status writes: the status, 0 for a failure.
QCoro::Task<int> takeStatusOrZero(QCoro::Task<Result<int>> task);

// Reply-record writes: the reply and its status, an empty reply with 0 for a
// failure.
QCoro::Task<PostJsonResult> takeRecordOrEmpty(QCoro::Task<Result<PostJsonResult>> task);

}  // namespace tavrune
