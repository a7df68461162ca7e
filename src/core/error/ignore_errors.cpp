/*
 * Awaits a task and swallows any exception, whatever its type.
 */
#include "core/error/ignore_errors.h"

namespace tavrune {

QCoro::Task<> ignoreErrors(QCoro::Task<> task) {
  try {
    co_await std::move(task);
  } catch (...) {
  }
}

}  // namespace tavrune
