/*
 * Stands between the use case and the data: one asynchronous read that ends in a card or a
 * failure.
 */
#pragma once

#include "core/error/result.h"
#include "features/store/wrapped/domain/entities/wrapped_card.h"

#include <qcoro/qcorotask.h>

namespace tavrune {

class WrappedRepository {
 public:
  virtual ~WrappedRepository() = default;
  virtual QCoro::Task<Result<WrappedCard>> getCard() = 0;
};

}  // namespace tavrune
