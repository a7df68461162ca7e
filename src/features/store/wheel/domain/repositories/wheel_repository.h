/*
 * The wheel as the use cases see it: a read and a spin, both answering asynchronously with a
 * Result instead of a bare value.
 */
#pragma once

#include "core/error/result.h"
#include "core/network/read_list.h"
#include "features/store/wheel/domain/entities/wheel_reads.h"

#include <qcoro/qcorotask.h>

namespace tavrune {

class WheelRepository {
 public:
  virtual ~WheelRepository() = default;
  virtual QCoro::Task<Result<WheelSnapshot>> getWheel() = 0;
  // The reply record whatever its status.
  virtual QCoro::Task<Result<PostJsonResult>> spin() = 0;
};

}  // namespace tavrune
