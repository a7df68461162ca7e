#pragma once

#include "core/error/result.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

// The fold rules of the guild-administration controllers. Each takes the
// running task, so the caller's frame holds nothing across the wait.

// Flag: true for a success, false for any failure; the failure's text and
// status go no further.
inline QCoro::Task<bool> foldFlag(QCoro::Task<VoidResult> task) {
  const VoidResult result = co_await std::move(task);
  co_return result.isRight();
}

// Value or none: the value on success, none on a failure (so a caller can
// tell a failed read from an empty list).
template <typename T>
QCoro::Task<std::optional<T>> foldValueOrNone(QCoro::Task<Result<T>> task) {
  Result<T> result = co_await std::move(task);
  if (result.isLeft()) co_return std::nullopt;
  co_return std::move(result.value());
}

}  // namespace tavrune
