#pragma once

#include "core/error/result.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune::testing {

// The failure side of a repository result; none when it holds a value.
template <typename T>
QCoro::Task<std::optional<Failure>> failureOf(QCoro::Task<Result<T>> task) {
  const Result<T> r = co_await std::move(task);
  if (r.isLeft()) co_return r.failure();
  co_return std::nullopt;
}

}  // namespace tavrune::testing
