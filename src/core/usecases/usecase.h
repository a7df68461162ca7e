#pragma once

#include "core/error/result.h"

#include <qcoro/qcorotask.h>

namespace tavrune {

// The empty parameter object of use cases without input.
struct NoParams {
  bool operator==(const NoParams&) const = default;
};

// One operation, one class: `call` forwards to one repository operation.
template <typename T, typename Params>
class UseCase {
 public:
  virtual ~UseCase() = default;
  virtual QCoro::Task<Result<T>> call(Params params) = 0;
};

}  // namespace tavrune
